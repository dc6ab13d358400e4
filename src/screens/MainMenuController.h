#pragma once
// The main-menu scene's screen manager. It shows screens by kind in four stacked layers (each
// layer holds one live kind), provides the one- and two-button messages and the sign-in
// sub-screens to every main-menu screen, locks the buttons for 0.5 s after every change, starts
// the match scene, and shows the splash on the first start. Exactly one exists while the
// main-menu scene is live: MainMenuController::instance.
//
// Screens are made from templates: each kind has a template name and an optional binder that
// attaches the kind's component to the new screen. Kinds without a screen of their own yet open as
// a plain screen with their title and a back button ("menu_placeholder").
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Hook.h"
#include "screens/MainMenuScreens.h"
#include "screens/ScreenStack.h"

namespace zentari {

class Node;
class MainMenuController;

// What ShowScreen hands to the new screen: the message's form, or the sign-in sub-screen.
struct MainMenuScreenValues {
    std::optional<ScreenMessageValues> message;
    std::string registrationScreen;  // "Login", "OTP_Login", "OTP_Verification", ...
};

using MainMenuScreenStack =
    ScreenStack<MainMenuController, MainMenuScreens, MainMenuScreenValues, MAIN_MENU_SCREEN_COUNT>;

class MainMenuController : public MainMenuScreenStack {
public:
    static MainMenuController* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view PLACEHOLDER_TEMPLATE = "menu_placeholder";
    static constexpr std::string_view EXIT_MESSAGE = "Are you sure you want to exit?";
    // Showing an open screen keeps it; a closing one is gone for finding.
    static constexpr ScreenStackRules kStackRules{ShowOpenScreen::Keeps, false, 100, true, PLACEHOLDER_TEMPLATE,
                                                  "MainMenu"};

    // The four layer containers ("Layer1".."Layer4") are children of the manager's node, made
    // when absent.
    MainMenuController();
    ~MainMenuController() override;

    // A given name, spelled as given.
    void ShowRegistrionSubScreen(std::string_view registrationScreen);
    // Hides every screen in the kind's layer, whatever its kind.
    void DestroyScreen(MainMenuScreens kind) { HideLayer(kind); }
    static ScreenLayers GetScreenLayer(MainMenuScreens kind);
    // The kind on top: first screen of the highest non-empty layer; MainMenu when all are empty.
    MainMenuScreens GetDestroyableScreen() const { return TopScreen(MainMenuScreens::MainMenu); }

    // The hub redraws the name and balance, when it is shown.
    void UpdateAllTexts();
    // At the end of this frame: the loading overlay, then the match scene.
    void LoadInGameScene();
    void SetKycScreen(int kycScreen) { defaultKycScreen = kycScreen; }

    // The back key's step for the main menu (the lock, the click, then by the top screen).
    void OnBackKey();
    // A screen with a back step of its own (the profile menu, the wallet) sets it while it lives and
    // clears it (empty action) when it goes; without one the back key shows the hub.
    void SetBackStep(MainMenuScreens kind, Action step);

    // The title a kind's plain screen shows ("Wallet", "How To Play").
    static std::string_view ScreenTitle(MainMenuScreens kind);

    // The resume probe made after the splash: its template and what attaches its component to
    // the node made from it (either empty: no probe). The program sets both.
    std::string previousGameCheckObject;
    std::function<void(Node& probe)> attachPreviousGameCheck;

    int defaultKycScreen = 0;
    bool isComeFromRedeem = false;

    void Start() override;

private:
    // The plain screen: its title, and back to the hub.
    void DressStandIn(Node& screen, MainMenuScreens kind) override;
    Routine SplashRoutine();
    Routine LoadInGameRoutine();
    void AfterSplash();
    void CreatePreviousGameCheck();

    std::array<Action, MAIN_MENU_SCREEN_COUNT> backSteps_;
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

extern template class ScreenStack<MainMenuController, MainMenuScreens, MainMenuScreenValues, MAIN_MENU_SCREEN_COUNT>;

}  // namespace zentari
