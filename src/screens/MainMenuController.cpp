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
#include "screens/SettingsManager.h"
#include "accounts/KYCUIManager.h"
#include "accounts/PlayerProfileMenuHandller.h"
#include "accounts/PlayerProfilleManager.h"
#include "online/CheckPreviousGameStatus.h"
#include "screens/SupportUiManager.h"
#include "screens/TournamentManager.h"
#include "screens/HotToPlayScript.h"
#include "online/PlayerSelectionScript.h"
#include "wallet/LeaderBoard.h"
#include "wallet/RedeemManager.h"
#include "wallet/TransactionRecord.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "wallet/WalletManager.h"

namespace zentari {

MainMenuController* MainMenuController::instance = nullptr;

namespace {
constexpr const char* kTag = "MainMenu";

constexpr std::array<std::string_view, MAIN_MENU_SCREEN_COUNT> kTitles = {
    "Zentari",      "Main Menu", "Choose Table", "Message",     "Loading",   "Profile",
    "Sign In",      "Fetching",  "Support",      "My Account",  "Wallet",    "Tournament",
    "Settings",     "Redeem",    "KYC",          "How To Play", "Transaction History", "Leaderboard",
};

// A binder that only attaches the screen's component.
template <class T> void Attach(Node& screen, const MainMenuController::ScreenValues&) { screen.AddComponent<T>(); }

int Index(MainMenuScreens kind) { return static_cast<int>(kind); }
bool ValidKind(MainMenuScreens kind) { return Index(kind) >= 0 && Index(kind) < MAIN_MENU_SCREEN_COUNT; }
}  // namespace

MainMenuController::MainMenuController() {
    instance = this;
    for (auto& kindSetup : screens) kindSetup.templateName = std::string(PLACEHOLDER_TEMPLATE);
    screens[Index(MainMenuScreens::Splash)] = {"menu_splash", {}};
    screens[Index(MainMenuScreens::MainMenu)] = {"menu_hub", [](Node& screen, const ScreenValues&) {
                                                      screen.AddComponent<MenuHandller>();
                                                  }};
    screens[Index(MainMenuScreens::ColorSelection)] = {
        "menu_color_selection", [](Node& screen, const ScreenValues&) { screen.AddComponent<PlayerSelectionScript>(); }};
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
    screens[Index(MainMenuScreens::Wallet)] = {"menu_wallet", [](Node& screen, const ScreenValues&) {
                                                    screen.AddComponent<WalletManager>();
                                                }};
    screens[Index(MainMenuScreens::Settings)] = {"menu_settings", [](Node& screen, const ScreenValues&) {
                                                      screen.AddComponent<SettingsManager>(GameScenes::MainMenu);
                                                  }};
    screens[Index(MainMenuScreens::PlayerProfileMenu)] = {
        "menu_profile_menu", [](Node& screen, const ScreenValues&) { screen.AddComponent<PlayerProfileMenuHandller>(); }};
    screens[Index(MainMenuScreens::Profile)] = {
        "menu_profile", [](Node& screen, const ScreenValues&) { screen.AddComponent<PlayerProfilleManager>(); }};
    screens[Index(MainMenuScreens::TransactionHistory)] = {
        "menu_history", [](Node& screen, const ScreenValues&) { screen.AddComponent<TransactionRecord>(); }};
    screens[Index(MainMenuScreens::LeaderBoard)] = {
        "menu_leaderboard", [](Node& screen, const ScreenValues&) { screen.AddComponent<LeaderBoard>(); }};
    screens[Index(MainMenuScreens::Tournament)] = {"menu_tournament", Attach<TournamentManager>};
    screens[Index(MainMenuScreens::HowToPlay)] = {"menu_how_to_play", Attach<HotToPlayScript>};
    screens[Index(MainMenuScreens::Support)] = {"menu_support", Attach<SupportUiManager>};
    screens[Index(MainMenuScreens::KYC)] = {"menu_kyc", Attach<KYCUIManager>};
    screens[Index(MainMenuScreens::RedeemAmount)] = {"menu_redeem", Attach<RedeemManager>};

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
    hookScope_.Clear();
    if (instance == this) instance = nullptr;
}

void MainMenuController::SetScreenKind(MainMenuScreens kind, ScreenKind kindSetup) {
    if (!ValidKind(kind)) return;
    if (kindSetup.templateName.empty()) kindSetup.templateName = std::string(PLACEHOLDER_TEMPLATE);
    screens[Index(kind)] = std::move(kindSetup);
}

const MainMenuController::ScreenKind& MainMenuController::GetScreenKind(MainMenuScreens kind) const {
    return screens[ValidKind(kind) ? Index(kind) : 0];
}

std::string_view MainMenuController::ScreenTitle(MainMenuScreens kind) {
    return ValidKind(kind) ? kTitles[Index(kind)] : std::string_view("Zentari");
}

ScreenLayers MainMenuController::GetScreenLayer(MainMenuScreens kind) {
    switch (kind) {
        case MainMenuScreens::Message: return ScreenLayers::Layer3;
        case MainMenuScreens::LoadingScreen: return ScreenLayers::Layer4;
        case MainMenuScreens::FetchingData: return ScreenLayers::Layer2;
        default: return ScreenLayers::Layer1;
    }
}

void MainMenuController::EnsureLayers() {
    if (!node()) return;
    for (int i = 0; i < SCREEN_LAYER_COUNT; ++i) {
        if (screenLayers[static_cast<size_t>(i)]) continue;
        const std::string name = "Layer" + std::to_string(i + 1);
        Node* layer = GetNode().Find(name);
        if (!layer) layer = &GetNode().CreateChild(name);
        // Higher layers draw over lower ones whatever the screens' own drawing order.
        layer->layer = 100 + i;
        layer->size = {Viewport::kReferenceWidth, Viewport::kReferenceHeight};
        screenLayers[static_cast<size_t>(i)] = layer;
    }
}

Node* MainMenuController::GetLayer(ScreenLayers layer) const {
    const int i = static_cast<int>(layer);
    if (i < 0 || i >= SCREEN_LAYER_COUNT) return nullptr;
    return screenLayers[static_cast<size_t>(i)];
}

std::optional<MainMenuScreens> MainMenuController::KindOf(const Node& screen) {
    const ScreenScript* script = screen.GetComponent<ScreenScript>();
    if (!script || script->screenCategory != ScreenCategory::MainMenu) return std::nullopt;
    return script->mainMenuScreen;
}

void MainMenuController::Start() {
    EnsureLayers();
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
    DestroyScreen(MainMenuScreens::Splash);
    co_await Wait(GameConstant::NEXT_SCREEN_COME_DELAY);
    AfterSplash();
}

void MainMenuController::AfterSplash() {
    if (MainMenuServerChecks::instance) MainMenuServerChecks::instance->checkGameVersion();
    CreatePreviousGameCheck();
    if (MainMenuStartup::instance) MainMenuStartup::instance->AfterSplash();
    ShowScreen(MainMenuScreens::MainMenu);
}

void MainMenuController::CreatePreviousGameCheck() {
    if (previousGameCheckObject.empty() || !node() || !Host::instance) return;
    // On the scene's root, so it ends with this main menu at the latest.
    TemplateResult made = Host::instance->GetTemplates().Instantiate(previousGameCheckObject, GetNode());
    Node* probe = made ? made.node : nullptr;
    if (!probe) {
        LogWarning(kTag, "resume probe template: ", made.error);
        probe = &GetNode().CreateChild("PreviousGameCheck");
    }
    probe->AddComponent<CheckPreviousGameStatus>(previousGameCheckSocket);
}

int MainMenuController::CheckLayer(MainMenuScreens kind) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return 0;
    bool found = false;
    bool any = false;
    for (const auto& child : layer->Children()) {
        any = true;
        // A closing screen still counts as present until the end of the frame.
        if (KindOf(*child) == kind) {
            found = true;
        } else if (!child->IsDestroying()) {
            Hide(*child);
        }
    }
    return found ? 2 : (any ? 1 : 0);
}

void MainMenuController::ShowScreen(MainMenuScreens kind, ScreenValues values) {
    if (!ValidKind(kind)) return;
    EnsureLayers();
    ToggleButtonLock(true);
    switch (CheckLayer(kind)) {
        case 2: return;
        case 1:
            Invoke([this, kind, values = std::move(values)] { ShowScreen(kind, values); },
                   GameConstant::NEXT_SCREEN_COME_DELAY);
            return;
        default: CreateScreen(kind, values);
    }
}

void MainMenuController::CreateScreen(MainMenuScreens kind, const ScreenValues& values) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer || !Host::instance) return;
    Templates& templates = Host::instance->GetTemplates();
    const ScreenKind& setup = screens[Index(kind)];
    TemplateResult made = templates.Instantiate(setup.templateName, *layer);
    bool plain = setup.templateName == PLACEHOLDER_TEMPLATE;
    if (!made && !plain) {
        LogError(kTag, "screen template ", setup.templateName, ": ", made.error);
        made = templates.Instantiate(std::string(PLACEHOLDER_TEMPLATE), *layer);
        plain = true;
    }
    if (!made) {
        LogError(kTag, "placeholder screen: ", made.error);
        return;
    }
    Node& screen = *made.node;
    auto& script = screen.AddComponent<ScreenScript>(kind);
    if (plain) {
        if (Node* title = screen.Find("Header/Title"); title && title->text) {
            title->text->content = std::string(ScreenTitle(kind));
        }
        for (const char* path : {"Back", "Panel/Home"}) {
            if (Node* back = screen.Find(path); back && back->button) {
                back->button->listener = [this](const std::string&) {
                    if (isButtonLock) return;
                    MainMenuSound::Click();
                    ToggleButtonLock(true);
                    ShowScreen(MainMenuScreens::MainMenu);
                };
            }
        }
    }
    // A binder expects its own template; a plain stand-in gets none.
    if (setup.bind && (!plain || setup.templateName == PLACEHOLDER_TEMPLATE)) setup.bind(screen, values);
    script.ToggleScreen(true);
}

void MainMenuController::ShowMessage(const std::string& text, Action okAction, const std::string& buttonText) {
    ScreenValues values;
    values.message = MessageValues{true, text, std::move(okAction), {}, buttonText, {}};
    ShowScreen(MainMenuScreens::Message, std::move(values));
}

void MainMenuController::ShowMessage(const std::string& text, Action yesAction, Action noAction,
                                     const std::string& yesText, const std::string& noText) {
    ScreenValues values;
    values.message = MessageValues{false, text, std::move(yesAction), std::move(noAction), yesText, noText};
    ShowScreen(MainMenuScreens::Message, std::move(values));
}

void MainMenuController::ShowRegistrionSubScreen(std::string_view registrationScreen) {
    ScreenValues values;
    values.registrationScreen = std::string(registrationScreen);
    ShowScreen(MainMenuScreens::Registration, std::move(values));
}

void MainMenuController::DestroyScreen(MainMenuScreens kind) {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return;
    for (const auto& child : layer->Children()) {
        if (!child->IsDestroying()) Hide(*child);
    }
}

void MainMenuController::Hide(Node& screen) {
    if (auto* script = screen.GetComponent<ScreenScript>()) script->ToggleScreen(false);
    else screen.Destroy();
}

Node* MainMenuController::GetScreen(MainMenuScreens kind) const {
    Node* layer = GetLayer(GetScreenLayer(kind));
    if (!layer) return nullptr;
    for (const auto& child : layer->Children()) {
        if (!child->IsDestroying() && KindOf(*child) == kind) return child.get();
    }
    return nullptr;
}

bool MainMenuController::IsScreenActive(MainMenuScreens kind) const { return GetScreen(kind) != nullptr; }

MainMenuScreens MainMenuController::GetDestroyableScreen() const {
    for (int i = SCREEN_LAYER_COUNT - 1; i >= 0; --i) {
        Node* layer = screenLayers[static_cast<size_t>(i)];
        if (!layer) continue;
        for (const auto& child : layer->Children()) {
            if (child->IsDestroying()) continue;
            if (auto kind = KindOf(*child)) return *kind;
        }
    }
    return MainMenuScreens::MainMenu;
}

void MainMenuController::SetBackStep(MainMenuScreens kind, Action step) {
    if (ValidKind(kind)) backSteps_[Index(kind)] = std::move(step);
}

void MainMenuController::ToggleButtonLock(bool lock) {
    unlock_.Cancel();
    isButtonLock = lock;
    if (lock) unlock_ = Invoke([this] { isButtonLock = false; }, BUTTON_LOCK_TIME);
}

void MainMenuController::UpdateAllTexts() {
    if (MenuHandller::instance) MenuHandller::instance->UpdateText();
}

void MainMenuController::LoadInGameScene() { StartRoutine(LoadInGameRoutine()); }

Routine MainMenuController::LoadInGameRoutine() {
    co_await EndOfFrame();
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
        case MainMenuScreens::Tournament:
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
