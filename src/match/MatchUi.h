#pragma once
// The match engine's calls into the in-match screens and the sound manager, in one place. Each
// call checks that its object is there and does the neutral thing otherwise (no sound, no
// screen, taps allowed), so the engine runs headless and in tests on its own.
#include <string>

#include "match/InGameScreens.h"
#include "platform/Hook.h"

namespace zentari {

// What the in-match screens offer the match; their manager fills these while it lives.
struct MatchScreenHooks {
    Hook<void(InGameScreens kind)> showScreen;
    Hook<bool(InGameScreens kind)> isScreenActive;
    Hook<void(bool show)> toggleDiceGlow;
    Hook<bool()> canClickOnToken;
    Hook<void(float seconds)> hideBoardCoverAfter;
    Hook<void(bool show)> toggleLeaveRoom;
    Hook<std::string(bool filled)> lifeSprite;  // the seat panel's life mark picture
};

enum class MatchSound : int { Click = 0, TokenMove = 1, TokenSafeArea = 2, TokenPass = 3, TokenKill = 4, Dice = 5 };

class MatchUi {
public:
    static MatchScreenHooks& Screens();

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
