#pragma once
// Screen kinds of the main-menu scene and the four layers they are shown in. The kind's value
// indexes the manager's screen templates; a higher layer is drawn over the lower ones.
namespace zentari {

enum class MainMenuScreens : int {
    Splash = 0,
    MainMenu = 1,
    ColorSelection = 2,
    Message = 3,
    LoadingScreen = 4,
    Profile = 5,
    Registration = 6,
    FetchingData = 7,
    Support = 8,
    PlayerProfileMenu = 9,
    Wallet = 10,
    Tournament = 11,
    Settings = 12,
    RedeemAmount = 13,
    KYC = 14,
    HowToPlay = 15,
    TransactionHistory = 16,
    LeaderBoard = 17,
};

inline constexpr int MAIN_MENU_SCREEN_COUNT = 18;

enum class ScreenLayers : int { Layer1 = 0, Layer2 = 1, Layer3 = 2, Layer4 = 3 };

inline constexpr int SCREEN_LAYER_COUNT = 4;

}  // namespace zentari
