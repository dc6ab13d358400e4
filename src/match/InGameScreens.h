#pragma once
// Screen kinds of the match scene. The value indexes the in-match manager's screen templates.
namespace zentari {

enum class InGameScreens : int {
    SocketMessage = 0,
    SearchingScreen = 1,
    LoadingScreen = 2,
    WinnerScreen = 3,
    MagicDice = 4,
    Message = 5,
    Gift = 6,
    Chat = 7,
    Store = 8,
    PlayWithFriends = 9,
    Settings = 10,
};

inline constexpr int IN_GAME_SCREEN_COUNT = 11;

}  // namespace zentari
