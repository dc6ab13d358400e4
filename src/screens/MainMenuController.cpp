#include "screens/MainMenuController.h"

#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Device.h"
#include "screens/MainMenuSound.h"
#include "screens/MainMenuServerChecks.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuHandller.h"
#include "screens/MessageScript.h"
#include "screens/ScreenScript.h"
#include "screens/ScreenStackImpl.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

// Pairs with the extern template in the header: other files link against the member code made
// here, which is why ScreenStackImpl.h is included above.
template class ScreenStack<MainMenuController, MainMenuScreens, MainMenuScreenValues, MAIN_MENU_SCREEN_COUNT>;

MainMenuController* MainMenuController::instance = nullptr;

namespace {
constexpr const char* kTag = "MainMenu";

// Indexed by the enum's value, so the order must follow MainMenuScreens: Wallet = 10 reads the
// eleventh entry, "Wallet". An entry too few still compiles and leaves the last title empty.
constexpr std::array<std::string_view, MAIN_MENU_SCREEN_COUNT> kTitles = {
    "Zentari",      "Main Menu", "Choose Table", "Message",     "Loading",   "Profile",
    "Sign In",      "Fetching",  "Support",      "My Account",  "Wallet",    "Tournament",
    "Settings",     "Redeem",    "KYC",          "How To Play", "Transaction History", "Leaderboard",
};

}  // namespace

MainMenuController::MainMenuController() {
    instance = this;
    for (auto& kindSetup : screens) kindSetup.templateName = std::string(PLACEHOLDER_TEMPLATE);
    screens[Index(MainMenuScreens::Splash)] = {"menu_splash", {}};
    screens[Index(MainMenuScreens::Message)] = {"popup_message", [](Node& screen, const ScreenValues& values) {
                                                     auto& popup = screen.AddComponent<MessageScript>();
                                                     if (!values.message) return;
                                                     const MessageValues& m = *values.message;
                                                     if (m.isSingleButton) {
                                                         popup.ShowSingleButtonPopUp(m.text, m.yesAction, m.yesText);
                                                     } else {
                                                         popup.ShowDualButtonPopUp(m.text, m.yesAction, m.noAction,
                                                                                   m.yesText, m.noText);
                                                     }
                                                 }};
    screens[Index(MainMenuScreens::LoadingScreen)] = {"screen_loading", {}};
    screens[Index(MainMenuScreens::FetchingData)] = {"screen_loading", [](Node& screen, const ScreenValues&) {
                                                          if (Node* text = screen.Find("Text"); text && text->text) {
                                                              text->text->content = "Fetching your data...";
                                                          }
                                                      }};
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        hookScope_.Fill(session->hooks.showMessage, [this](const std::string& text, Action yes, Action no,
                                                           const std::string& yesText, const std::string& noText) {
            ShowMessage(text, std::move(yes), std::move(no), yesText, noText);
        });
        hookScope_.Fill(session->hooks.showRegistrionSubScreen,
                        [this](std::string_view screen) { ShowRegistrionSubScreen(screen); });
    }
}

MainMenuController::~MainMenuController() {
    // Must happen while the object is still whole: a hook called afterwards would run on a
    // destroyed controller.
    hookScope_.Clear();
    // A newer controller may have put itself here before this one is destroyed; its pointer must
    // survive.
    if (instance == this) instance = nullptr;
}

// A value outside the enum gets the game's name rather than an out-of-range read of kTitles.
std::string_view MainMenuController::ScreenTitle(MainMenuScreens kind) {
    return ValidKind(kind) ? kTitles[Index(kind)] : std::string_view("Zentari");
}

// The layer decides what a screen replaces. Wallet and the hub share Layer1, so showing one drops
// the other, while a Message in Layer3 leaves the Layer1 screen open beneath it. A new kind lands
// in Layer1 unless it gets a case here.
ScreenLayers MainMenuController::GetScreenLayer(MainMenuScreens kind) {
    switch (kind) {
        case MainMenuScreens::Message: return ScreenLayers::Layer3;
        case MainMenuScreens::LoadingScreen: return ScreenLayers::Layer4;
        case MainMenuScreens::FetchingData: return ScreenLayers::Layer2;
        default: return ScreenLayers::Layer1;
    }
}

void MainMenuController::Start() {
    // The containers must exist before the first ShowScreen below.
    EnsureLayers();
    // Asked on every start of the menu, also after a match. The answer may come during the splash;
    // its message sits in Layer3, so closing the splash does not remove it.
    if (MainMenuServerChecks::instance) MainMenuServerChecks::instance->GetMaintenance();
    GlobalGameManager* session = GlobalGameManager::instance;
    if (session && session->IsGameJustOpened()) {
        if (MainMenuStartup::instance) MainMenuStartup::instance->DownloadUserProfilePicture();
        ShowScreen(MainMenuScreens::Splash);
        StartRoutine(SplashRoutine());
    } else {
        AfterSplash();
    }
}

Routine MainMenuController::SplashRoutine() {
    co_await Wait(GameConstant::SPLASH_SCREEN_DELAY);
    // Clears the whole of Layer1, not just the splash.
    DestroyScreen(MainMenuScreens::Splash);
    co_await Wait(GameConstant::NEXT_SCREEN_COME_DELAY);
    // A menu that gave way to a match during its splash lives on only until it is destroyed: its
    // after-splash step (version question, resume probe, rewards, hub) would act for nobody.
    if (GlobalGameManager* session = GlobalGameManager::instance; session && session->GetSceneName() != GameScenes::MainMenu)
        co_return;
    AfterSplash();
}

// Reached once per start, from Start directly or at the end of the splash. The hub is shown last;
// the version answer opens its message in Layer3, so the two do not replace each other whichever
// comes first.
void MainMenuController::AfterSplash() {
    if (MainMenuServerChecks::instance) MainMenuServerChecks::instance->checkGameVersion();
    CreatePreviousGameCheck();
    if (MainMenuStartup::instance) MainMenuStartup::instance->AfterSplash();
    ShowScreen(MainMenuScreens::MainMenu);
}

void MainMenuController::CreatePreviousGameCheck() {
    if (previousGameCheckObject.empty() || !attachPreviousGameCheck || !node() || !Host::instance) return;
    // On the scene's root, so it ends with this main menu at the latest.
    TemplateResult made = Host::instance->GetTemplates().Instantiate(previousGameCheckObject, GetNode());
    Node* probe = made ? made.node : nullptr;
    if (!probe) {
        LogWarning(kTag, "resume probe template: ", made.error);
        probe = &GetNode().CreateChild("PreviousGameCheck");
    }
    if (attachPreviousGameCheck) attachPreviousGameCheck(*probe);
}

void MainMenuController::DressStandIn(Node& screen, MainMenuScreens kind) {
    if (Node* title = screen.Find("Header/Title"); title && title->text) {
        title->text->content = std::string(ScreenTitle(kind));
    }
    // A template may have either button, both or none; each one found gets the same listener.
    for (const char* path : {"Back", "Panel/Home"}) {
        if (Node* back = screen.Find(path); back && back->button) {
            back->button->listener = [this](const std::string&) {
                // Swallows a second tap that arrives while the first one's screen change is still
                // under way.
                if (isButtonLock) return;
                MainMenuSound::Click();
                ToggleButtonLock(true);
                ShowScreen(MainMenuScreens::MainMenu);
            };
        }
    }
}

void MainMenuController::ShowRegistrionSubScreen(std::string_view registrationScreen) {
    ScreenValues values;
    // Copied into the values for the binder to read. The constructor gives Registration no binder,
    // so the name has an effect only once the kind's owner has installed one.
    values.registrationScreen = std::string(registrationScreen);
    ShowScreen(MainMenuScreens::Registration, std::move(values));
}

// OnBackKey looks up steps for PlayerProfileMenu and Wallet only; a step stored for another kind
// is kept but not called. Kinds outside the enum are ignored.
void MainMenuController::SetBackStep(MainMenuScreens kind, Action step) {
    if (ValidKind(kind)) backSteps_[Index(kind)] = std::move(step);
}

void MainMenuController::UpdateAllTexts() {
    if (MenuHandller::instance) MenuHandller::instance->UpdateText();
}

void MainMenuController::LoadInGameScene() { StartRoutine(LoadInGameRoutine()); }

Routine MainMenuController::LoadInGameRoutine() {
    co_await EndOfFrame();
    // Layer4 lies over all other screens, and with this kind on top the back key opens and closes
    // nothing while the match scene loads.
    ShowScreen(MainMenuScreens::LoadingScreen);
    if (GlobalGameManager::instance) GlobalGameManager::instance->LoadScene(GameScenes::InGame);
}

void MainMenuController::OnBackKey() {
    if (isButtonLock) return;
    ToggleButtonLock(true);
    const MainMenuScreens top = GetDestroyableScreen();
    MainMenuSound::Click();
    switch (top) {
        case MainMenuScreens::MainMenu:
            ShowMessage(std::string(EXIT_MESSAGE),
                        [] {
                            if (DeviceServices::instance) DeviceServices::instance->Quit();
                            else if (Host::instance) Host::instance->RequestQuit();
                        },
                        [] {}, "Yes", "No");
            break;
        case MainMenuScreens::Message:
            if (MessageScript::instance) MessageScript::instance->ExecuteDefaultMethod();
            break;
        case MainMenuScreens::Splash:
        case MainMenuScreens::LoadingScreen:
        case MainMenuScreens::FetchingData:
            break;
        case MainMenuScreens::Profile:
        case MainMenuScreens::Support:
        case MainMenuScreens::KYC:
        case MainMenuScreens::TransactionHistory:
            ShowScreen(MainMenuScreens::PlayerProfileMenu);
            break;
        case MainMenuScreens::PlayerProfileMenu:
        case MainMenuScreens::Wallet:
            // Their own back steps come with their screens; until then, back to the hub.
            if (backSteps_[Index(top)]) backSteps_[Index(top)]();
            else ShowScreen(MainMenuScreens::MainMenu);
            break;
        default:
            ShowScreen(MainMenuScreens::MainMenu);
            break;
    }
}

}  // namespace zentari
