/*
 * Passes the match's requests for screens, effects and sounds to one shared set of hooks, and
 * picks a fallback when a hook is empty. The hooks are tested on each call, so they may be filled
 * or emptied while a match runs. Sounds go to the sound manager if there is one, otherwise
 * straight to the host.
 */
#include "match/MatchUi.h"

#include <vector>

#include "device/GameAnalytics.h"
#include "match/SoundManager.h"
#include "platform/Host.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
const char* ClipName(MatchSound sound) {
    switch (sound) {
        case MatchSound::Click: return "Click";
        case MatchSound::TokenMove: return "TokenMove";
        case MatchSound::TokenSafeArea: return "TokenSafeArea";
        case MatchSound::TokenPass: return "TokenPass";
        case MatchSound::TokenKill: return "TokenKill";
        case MatchSound::Dice: return "Dice";
    }
    return "Click";
}
}  // namespace

void MatchUi::PlaySound(MatchSound sound) {
    if (SoundManager::instance) {
        // The value is carried over as a plain number, so MatchSound and Sounds have to keep the
        // same numbering: Dice goes across as 5.
        SoundManager::instance->PlaySound(static_cast<Sounds>(static_cast<int>(sound)));
        return;
    }
    // The effects setting is checked here for the path without a sound manager. With no game
    // manager to ask, the effect counts as switched on.
    if (GlobalGameManager::instance && !GlobalGameManager::instance->GetSettingsData().isSfxOn) return;
    if (Host::instance) Host::instance->GetSound().PlayEffect(ClipName(sound));
}

MatchScreenHooks& MatchUi::Screens() {
    // Created on the first call and handed out by reference, so whoever fills the hooks and the
    // functions below work on the same object.
    static MatchScreenHooks hooks;
    return hooks;
}

void MatchUi::ToggleDiceGlowEffect(bool show) {
    if (Screens().toggleDiceGlow) Screens().toggleDiceGlow(show);
}

bool MatchUi::CanClickOnToken() { return !Screens().canClickOnToken || Screens().canClickOnToken(); }

void MatchUi::WaitAndDestroyGameHidePanel(float seconds) {
    if (Screens().hideBoardCoverAfter) Screens().hideBoardCoverAfter(seconds);
}

void MatchUi::ToggleLeaveRoomButton(bool show) {
    if (Screens().toggleLeaveRoom) Screens().toggleLeaveRoom(show);
}

bool MatchUi::ShowWinnerScreen() {
    if (!Screens().showScreen) return false;
    Screens().showScreen(InGameScreens::WinnerScreen);
    // True means the request was handed to the hook; it doesn't report whether the screen opened.
    return true;
}

bool MatchUi::IsWinnerScreenActive() {
    return Screens().isScreenActive && Screens().isScreenActive(InGameScreens::WinnerScreen);
}

void MatchUi::ShowLoadingScreen() {
    if (Screens().showScreen) Screens().showScreen(InGameScreens::LoadingScreen);
}

void MatchUi::ShowGiftScreen() {
    if (Screens().showScreen) Screens().showScreen(InGameScreens::Gift);
}

void MatchUi::ShowChatScreen() {
    if (Screens().showScreen) Screens().showScreen(InGameScreens::Chat);
}

std::string MatchUi::FilledLifeSprite() {
    return Screens().lifeSprite ? Screens().lifeSprite(true) : "art/Seat/LifeFilled.png";
}

std::string MatchUi::EmptyLifeSprite() {
    return Screens().lifeSprite ? Screens().lifeSprite(false) : "art/Seat/LifeEmpty.png";
}

void MatchUi::LogEvent(const std::string& event, const std::string& parameter) {
    GameAnalytics::LogEvent(event, parameter);
}

}  // namespace zentari
