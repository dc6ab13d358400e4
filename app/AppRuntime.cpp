#include "AppRuntime.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "Autoplay.h"
#include "HeadlessLogin.h"
#include "HeadlessMoney.h"
#include "platform/headless/RealTimePump.h"
#include "game/SceneFactory.h"
#include "game/SessionServices.h"
#include "Simulate.h"
#include "accounts/FacebookHandller.h"
#include "backend/WebServices.h"
#include "match/InGameManager.h"
#include "match/MatchAutoPlayer.h"
#include "platform/Node.h"
#include "platform/Device.h"
#include "platform/GalleryPicker.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ShareSheet.h"
#include "platform/SocketIo.h"
#include "platform/WebView.h"
#include "platform/device/BrowsingWebView.h"
#include "platform/device/QueuedAnalytics.h"
#include "platform/device/DesktopAndroid.h"
#include "platform/device/OAuthFacebookKit.h"
#include "platform/device/DesktopPush.h"
#include "platform/device/SecretServiceKeyStore.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "session/GlobalGameManager.h"
#include "wallet/WalletScreens.h"

namespace zentari {
namespace {

BoardColors ColorFromName(const std::string& name) {
    if (name == "YELLOW") return BoardColors::YELLOW;
    if (name == "GREEN") return BoardColors::GREEN;
    if (name == "RED") return BoardColors::RED;
    return BoardColors::BLUE;
}

}  // namespace

AppRuntime::AppRuntime(Host& host, const AppOptions& options) : host_(host), options_(options) {}

AppRuntime::~AppRuntime() {
    if (session_) session_->OnApplicationQuit();
    // The session tears its scenes down; whatever else hangs in the scene goes next, before the
    // services its components use.
    sessionServices_.reset();
    session_.reset();
    facebookHandler_.reset();
    Node& root = host_.GetScene().Root();
    while (root.ChildCount() > 0) root.Child(root.ChildCount() - 1)->DetachFromParent();
    webServices_.reset();
    push_.reset();  // its channel is a Socket.IO connection too
    if (!SocketIoClient::WaitForNetworkThreads(2)) LogWarning("main", "a match-server connection did not close in time");
}

AppStores::AppStores() = default;
AppStores::AppStores(AppStores&&) noexcept = default;
AppStores& AppStores::operator=(AppStores&&) noexcept = default;
AppStores::~AppStores() = default;

AppStores AppStores::Open() {
    AppStores stores;
    stores.preferences = std::make_unique<Preferences>();
    // Events wait in a queue of their own until the collector has them.
    stores.analytics = QueuedAnalytics::CreateDefault();
    return stores;
}

std::optional<std::string> AppRuntime::Start(AppStores stores) {
    preferences_ = std::move(stores.preferences);
    if (!preferences_->IsOpen()) return "cannot open the preferences store " + preferences_->FilePath();
    // The desktop keeps the device key in its key store; headless runs keep it in the data folder.
    if (!options_.headless) {
        keyStore_ = SecretServiceKeyStore::CreateDefault();
        preferences_->Credentials().UseKeyStore(keyStore_.get());
    }
    device_ = DeviceServices::CreateDesktop([this] { host_.RequestQuit(); });
    // The web view, share sheet and gallery come in the host's form. Android's own services
    // (its toasts go to the host's toasts), Facebook, analytics and push have stand-ins that
    // record what the game asks of them.
    android_ = std::make_unique<DesktopAndroid>();
    // Headless runs browse for real over the HTTP client, so a script can pay on a page.
    if (options_.headless) webView_ = std::make_unique<BrowsingWebView>();
    else webView_ = host_.CreateWebView();
    shareSheet_ = host_.CreateShareSheet();
    galleryPicker_ = host_.CreateGalleryPicker();
    // Sign-in in the web view against the provider the settings name.
    facebook_ = OAuthFacebookKit::CreateDefault();
    analytics_ = std::move(stores.analytics);
    push_ = DesktopPush::CreateDefault();
    // Templates are parsed when a screen first needs them (the tests check every shipped one); a
    // missing assets folder is still reported at once.
    if (host_.GetAssets().List("templates").empty())
        return (std::filesystem::path(host_.AssetsFolder()) / "templates").string() + ": cannot read the templates folder";
    webServices_ = std::make_unique<WebServices>();
    facebookHandler_ = std::make_unique<FacebookHandller>();

    GlobalGameManager::Options sessionOptions;
    sessionOptions.screenWidth = host_.ScreenSize().x;
    sessionOptions.screenHeight = host_.ScreenSize().y;
    sessionOptions.sceneFactory = CreateScene;
    session_ = std::make_unique<GlobalGameManager>(std::move(sessionOptions));
    sessionServices_ = std::make_unique<SessionServices>();
    if (options_.practice) OpenPracticeMatch();
    if (!options_.open.empty()) OpenScreen(options_.open);
    return std::nullopt;
}

void AppRuntime::OpenPracticeMatch() {
    // After the session's first frame (which opens the main menu), straight into the match.
    session_->Invoke(
        [this] {
            MatchDetails details = session_->GetMatchDetails();
            details.gameMode = GameMode::OFFLINE;
            details.numberOfPlayers = options_.players;
            details.userChoosenColor = ColorFromName(options_.color);
            details.roomId.clear();
            details.tableId.clear();
            details.playerDetails.clear();
            details.winnersList.clear();
            session_->SetMatchDetails(details);
            session_->LoadScene(GameScenes::InGame);
            // For looking at a finished match (the result screen): the local seat plays itself.
            if (!options_.autoplay) return;
            autoplayWatch_ = session_->InvokeRepeating(
                [this] {
                    InGameManager* manager = InGameManager::instance;
                    if (!manager || !manager->isBoardInitialised) return;
                    autoplayWatch_.Cancel();
                    manager->GetNode().AddComponent<MatchAutoPlayer>(7);
                },
                0.1, 0.1);
        },
        0.05);
}

void AppRuntime::OpenScreen(const std::string& spec) {
    static constexpr std::array<const char*, MAIN_MENU_SCREEN_COUNT> kNames = {
        "Splash", "MainMenu", "ColorSelection", "Message", "LoadingScreen", "Profile", "Registration",
        "FetchingData", "Support", "PlayerProfileMenu", "Wallet", "Tournament", "Settings", "RedeemAmount",
        "KYC", "HowToPlay", "TransactionHistory", "LeaderBoard"};
    static constexpr std::array<const char*, WALLET_SCREEN_COUNT> kWalletPages = {"Menu", "AddMoney", "WithdrawMoney",
                                                                                  "WebView"};
    const std::string name = spec.substr(0, spec.find(':'));
    const std::string page = spec.find(':') == std::string::npos ? "" : spec.substr(spec.find(':') + 1);
    if (options_.practice) {
        OpenMatchScreen(name);
        return;
    }
    int kind = -1;
    for (int i = 0; i < MAIN_MENU_SCREEN_COUNT; ++i)
        if (name == kNames[static_cast<size_t>(i)]) kind = i;
    int walletPage = 0;
    for (int i = 0; i < WALLET_SCREEN_COUNT; ++i)
        if (page == kWalletPages[static_cast<size_t>(i)]) walletPage = i;
    if (kind < 0) {
        LogWarning("main", "--open: no screen named ", name);
        return;
    }
    // Once the hub has come up (after the splash on a first start) and its button lock has gone.
    OpenWhenReady(
        [] {
            MainMenuController* menu = MainMenuController::instance;
            return menu && menu->IsScreenActive(MainMenuScreens::MainMenu) && !menu->ISButtonLock();
        },
        [kind, walletPage, page] {
            if (GlobalGameManager::instance) GlobalGameManager::instance->currentscreen = walletPage;
            // The sign-in screen opens on the sub-screen named by the page ("Registration:Login").
            if (static_cast<MainMenuScreens>(kind) == MainMenuScreens::Registration && !page.empty())
                MainMenuController::instance->ShowRegistrionSubScreen(page);
            else
                MainMenuController::instance->ShowScreen(static_cast<MainMenuScreens>(kind));
        });
}

void AppRuntime::OpenWhenReady(std::function<bool()> ready, std::function<void()> open) {
    auto opened = std::make_shared<bool>(false);
    openWatch_ = session_->InvokeRepeating(
        [this, ready = std::move(ready), open = std::move(open), opened] {
            if (*opened || !ready()) return;
            *opened = true;
            openWatch_.Cancel();
            open();
        },
        0.1, 0.1);
}

void AppRuntime::OpenMatchScreen(const std::string& name) {
    static constexpr std::array<const char*, IN_GAME_SCREEN_COUNT> kNames = {
        "SocketMessage", "SearchingScreen", "LoadingScreen", "WinnerScreen", "MagicDice", "Message",
        "Gift", "Chat", "Store", "PlayWithFriends", "Settings"};
    int kind = -1;
    for (int i = 0; i < IN_GAME_SCREEN_COUNT; ++i)
        if (name == kNames[static_cast<size_t>(i)]) kind = i;
    if (kind < 0) {
        LogWarning("main", "--open: no match screen named ", name);
        return;
    }
    // Once the match's overlay is up and its button lock has gone.
    OpenWhenReady([] { return InGameUiManager::instance && !InGameUiManager::instance->ISButtonLock(); },
                  [kind] { InGameUiManager::instance->ShowScreen(static_cast<InGameScreens>(kind)); });
}

void AppRuntime::StartLogin(const std::string& mobile, std::function<void(bool, std::string)> done) {
    StartHeadlessLogin(mobile, std::move(done));
}

int RunHeadless(const AppOptions& options) {
    if (options.simulate > 0) {
        SimulateOptions simulate;
        simulate.matches = options.simulate;
        simulate.players = options.players;
        simulate.seed = options.seed.value_or(1);
        simulate.color = static_cast<int>(ColorFromName(options.color));
        simulate.dataDir = options.dataDir;
        return RunSimulate(simulate, std::cout);
    }
    if (options.autoplay) return RunAutoplay(options);
    HostOptions hostOptions;
    hostOptions.randomSeed = options.HostSeed();
    HeadlessHost host(hostOptions);
    AppRuntime runtime(host, options);
    if (auto error = runtime.Start()) {
        std::fprintf(stderr, "zentari: %s\n", error->c_str());
        return 1;
    }
    host.Advance(1.0);
    if (!options.login.empty()) {
        bool finished = false, signedIn = false;
        runtime.StartLogin(options.login, [&](bool ok, std::string message) {
            finished = true;
            signedIn = ok;
            std::printf("login %s: %s\n", ok ? "ok" : "failed", message.c_str());
            std::fflush(stdout);  // a reader of the output learns of the sign-in when it happens
        });
        if (!RealTimePump(host, 1.0, {}).Until([&] { return finished; }, 60)) {
            std::fprintf(stderr, "zentari: sign-in did not finish within 60 s\n");
            return 1;
        }
        if (!signedIn) return 1;
        if (!options.deposit.empty() || !options.withdrawMethod.empty()) {
            const int status = RunMoneyCommand(host, dynamic_cast<BrowsingWebView*>(runtime.GetWebView()),
                                               {options.deposit, options.withdrawMethod, options.withdrawAmount}, std::cout);
            LogInfo("main", "headless run finished after ", host.Loop().Time(), " virtual seconds");
            return status;
        }
    }
    LogInfo("main", "headless run finished after ", host.Loop().Time(), " virtual seconds");
    return 0;
}

}  // namespace zentari
