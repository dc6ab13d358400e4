#include "match/MatchUi.h"

#include <vector>

#include "platform/Analytics.h"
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
    if (GlobalGameManager::instance && !GlobalGameManager::instance->GetSettingsData().isSfxOn) return;
    if (Host::instance) Host::instance->GetSound().PlayEffect(ClipName(sound));
}

void MatchUi::ToggleDiceGlowEffect(bool /*show*/) {}

bool MatchUi::CanClickOnToken() { return true; }

void MatchUi::WaitAndDestroyGameHidePanel(float /*seconds*/) {}

void MatchUi::ToggleLeaveRoomButton(bool /*show*/) {}

bool MatchUi::ShowWinnerScreen() { return false; }

bool MatchUi::IsWinnerScreenActive() { return false; }

void MatchUi::ShowLoadingScreen() {}

void MatchUi::ShowGiftScreen() {}

void MatchUi::ShowChatScreen() {}

std::string MatchUi::FilledLifeSprite() { return "art/Seat/LifeFilled.png"; }

std::string MatchUi::EmptyLifeSprite() { return "art/Seat/LifeEmpty.png"; }

void MatchUi::LogEvent(const std::string& event, const std::string& parameter) {
    AnalyticsService* service = AnalyticsService::instance;
    if (!service) return;
    std::vector<AnalyticsParameter> params;
    params.emplace_back("Parameter", parameter);
    for (int i = 1; i <= 10; ++i) params.emplace_back("Param_" + std::to_string(i), std::string());
    params.emplace_back("Currency_Id", int64_t{1});
    params.emplace_back("Currency_Value", int64_t{0});
    params.emplace_back("Account_Balance", int64_t{0});
    service->LogEvent(event, params);
}

}  // namespace zentari
