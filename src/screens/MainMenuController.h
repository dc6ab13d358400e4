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
#include <vector>

#include "online/MatchSocket.h"
#include "platform/Component.h"
#include "platform/Hook.h"
#include "screens/MainMenuScreens.h"

namespace zentari {

class Node;

class MainMenuController : public Component {
public:
    static MainMenuController* instance;  // set by the constructor, cleared by the destructor

    using Action = std::function<void()>;

    // What ShowScreen hands to the new screen: the message's form, or the sign-in sub-screen.
    struct MessageValues {
        bool isSingleButton = true;
        std::string text;
        Action yesAction;      // the OK action of a one-button message
        Action noAction;
        std::string yesText;   // the OK label of a one-button message
        std::string noText;
    };
    struct ScreenValues {
        std::optional<MessageValues> message;
        std::string registrationScreen;  // "Login", "OTP_Login", "OTP_Verification", ...
    };

    // Called after a screen of the kind was made from its template, before it is opened.
    using Binder = std::function<void(Node& screen, const ScreenValues& values)>;
    struct ScreenKind {
        std::string templateName;
        Binder bind;
    };

    // The four layer containers ("Layer1".."Layer4") are children of the manager's node, made
    // when absent.
    MainMenuController();
    ~MainMenuController() override;

    // Replaces how a kind is made (another screen's owner installs its own template and component).
    void SetScreenKind(MainMenuScreens kind, ScreenKind kindSetup);
    const ScreenKind& GetScreenKind(MainMenuScreens kind) const;

    void ShowScreen(MainMenuScreens kind, ScreenValues values = {});
    void ShowMessage(const std::string& text, Action okAction, const std::string& buttonText);
    void ShowMessage(const std::string& text, Action yesAction, Action noAction, const std::string& yesText,
                     const std::string& noText);
    void ShowRegistrionSubScreen(std::string_view registrationScreen);
    // Hides every screen in the kind's layer, whatever its kind.
    void DestroyScreen(MainMenuScreens kind);
    Node* GetScreen(MainMenuScreens kind) const;
    bool IsScreenActive(MainMenuScreens kind) const;
    static ScreenLayers GetScreenLayer(MainMenuScreens kind);
    // The kind on top: first screen of the highest non-empty layer; MainMenu when all are empty.
    MainMenuScreens GetDestroyableScreen() const;

    void ToggleButtonLock(bool lock);
    bool ISButtonLock() const { return isButtonLock; }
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

    // The layer container (Layer1..Layer4).
    Node* GetLayer(ScreenLayers layer) const;
    // The kind a live screen was shown as; nullopt for a node the manager did not make.
    static std::optional<MainMenuScreens> KindOf(const Node& screen);

    // The title a kind's plain screen shows ("Wallet", "How To Play").
    static std::string_view ScreenTitle(MainMenuScreens kind);

    // The resume probe made after the splash: its template (none: no probe) and its connections
    // (empty: our Socket.IO client). The app sets the template.
    std::string previousGameCheckObject;
    MatchSocketFactory previousGameCheckSocket;

    int defaultKycScreen = 0;
    bool isButtonLock = false;
    bool isComeFromRedeem = false;

    static constexpr float BUTTON_LOCK_TIME = 0.5f;
    static constexpr std::string_view PLACEHOLDER_TEMPLATE = "menu_placeholder";
    static constexpr std::string_view EXIT_MESSAGE = "Are you sure you want to exit?";

    void Start() override;

private:
    // 2: a screen of the kind is there (it stays); 1: the layer held other kinds (now hiding);
    // 0: the layer was empty.
    int CheckLayer(MainMenuScreens kind);
    void CreateScreen(MainMenuScreens kind, const ScreenValues& values);
    void EnsureLayers();
    static void Hide(Node& screen);
    Routine SplashRoutine();
    Routine LoadInGameRoutine();
    void AfterSplash();
    void CreatePreviousGameCheck();

    std::array<ScreenKind, MAIN_MENU_SCREEN_COUNT> screens;
    std::array<Node*, SCREEN_LAYER_COUNT> screenLayers{};
    std::array<Action, MAIN_MENU_SCREEN_COUNT> backSteps_;
    InvokeHandle unlock_;
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
