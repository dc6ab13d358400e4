/*
 * Passes the match's sound, screen and analytics requests on to the objects that carry them out,
 * looking up each instance at the time of the call. Sounds have a second route through the host
 * when no sound manager exists, and the life pictures have fixed fallback paths.
 */
#include "match/MatchUi.h"

#include <vector>

#include "device/GameAnalytics.h"
#include "match/SoundManager.h"
#include "platform/Host.h"
#include "screens/InGameUiManager.h"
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
    // Reached only for a value outside the listed sounds, so the caller still gets a usable clip
    // name.
    return "Click";
}
}  // namespace

// The enum number is handed on as a Sounds value, so both enums must keep matching numbers when a
// sound is added.
void MatchUi::PlaySound(MatchSound sound) {
    if (SoundManager::instance) {
        SoundManager::instance->PlaySound(static_cast<Sounds>(static_cast<int>(sound)));
        return;
    }
    // The player's sound setting is checked here only for the host route; with no
    // GlobalGameManager to ask, the sound plays.
    if (GlobalGameManager::instance && !GlobalGameManager::instance->GetSettingsData().isSfxOn) return;
    if (Host::instance) Host::instance->GetSound().PlayEffect(ClipName(sound));
}

void MatchUi::ToggleDiceGlowEffect(bool show) {
    if (InGameUiManager::instance) InGameUiManager::instance->ToggleDiceGlowEffect(show);
}

// A missing manager must mean yes, otherwise no token could be tapped in a match run without
// screens.
bool MatchUi::CanClickOnToken() { return !InGameUiManager::instance || InGameUiManager::instance->CanClickOnToken(); }

void MatchUi::WaitAndDestroyGameHidePanel(float seconds) {
    if (InGameUiManager::instance) InGameUiManager::instance->WaitAndDestroyGameHidePanel(seconds);
}

void MatchUi::ToggleLeaveRoomButton(bool show) {
    if (InGameUiManager::instance) InGameUiManager::instance->ToggleLeaveRoomButton(show);
}

// The result tells the caller whether a screen was there to open, so it can carry on by itself
// when the answer is false.
bool MatchUi::ShowWinnerScreen() {
    if (!InGameUiManager::instance) return false;
    InGameUiManager::instance->ShowScreen(InGameScreens::WinnerScreen);
    return true;
}

bool MatchUi::IsWinnerScreenActive() {
    return InGameUiManager::instance && InGameUiManager::instance->IsScreenActive(InGameScreens::WinnerScreen);
}

void MatchUi::ShowLoadingScreen() {
    if (InGameUiManager::instance) InGameUiManager::instance->ShowScreen(InGameScreens::LoadingScreen);
}

void MatchUi::ShowGiftScreen() {
    if (InGameUiManager::instance) InGameUiManager::instance->ShowScreen(InGameScreens::Gift);
}

void MatchUi::ShowChatScreen() {
    if (InGameUiManager::instance) InGameUiManager::instance->ShowScreen(InGameScreens::Chat);
}

std::string MatchUi::FilledLifeSprite() {
    return InGameUiManager::instance ? InGameUiManager::instance->filledLifeSprite : "art/Seat/LifeFilled.png";
}

std::string MatchUi::EmptyLifeSprite() {
    return InGameUiManager::instance ? InGameUiManager::instance->emptyLifeSprite : "art/Seat/LifeEmpty.png";
}

void MatchUi::LogEvent(const std::string& event, const std::string& parameter) {
    GameAnalytics::LogEvent(event, parameter);
}

}  // namespace zentari
