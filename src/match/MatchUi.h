#pragma once
// The match engine's calls into the in-match screens and the sound manager, in one place. Each
// call checks that its object is there and does the neutral thing otherwise (no sound, no
// screen, taps allowed), so the engine runs headless and in tests on its own.
#include <string>

namespace zentari {

enum class MatchSound : int { Click = 0, TokenMove = 1, TokenSafeArea = 2, TokenPass = 3, TokenKill = 4, Dice = 5 };

class MatchUi {
public:
    static void PlaySound(MatchSound sound);
    static void ToggleDiceGlowEffect(bool show);
    static bool CanClickOnToken();
    static void WaitAndDestroyGameHidePanel(float seconds);
    static void ToggleLeaveRoomButton(bool show);
    // Opens the result screen; false when there is no screen manager to show it.
    static bool ShowWinnerScreen();
    static bool IsWinnerScreenActive();
    static void ShowLoadingScreen();
    static void ShowGiftScreen();
    static void ShowChatScreen();
    // Life mark pictures of the seat panels.
    static std::string FilledLifeSprite();
    static std::string EmptyLifeSprite();
    static void LogEvent(const std::string& event, const std::string& parameter);
};

}  // namespace zentari
