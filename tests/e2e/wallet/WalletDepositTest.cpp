// A deposit end to end on the headless host against devserver: sign in, open the wallet from the
// hub, deposit 100, pay on the payment page in the headless browser; the page closes by itself
// 1.5 s after the success address and the wallet shows the old balance plus 100. A cancelled
// payment leaves the balance as it was. Prints the time from Pay to the refreshed balance.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "DevServerProcess.h"
#include "accounts/HeadlessSignIn.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Config.h"
#include "platform/Http.h"
#include "platform/MainThreadQueue.h"
#include "support/RealTimePump.h"
#include "platform/Node.h"
#include "platform/Reachability.h"
#include "platform/device/BrowsingWebView.h"
#include "platform/device/HeadlessAndroid.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/MainMenuController.h"
#include "game/MainMenuScene.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"
#include "wallet/WalletManager.h"

namespace zentari {
namespace {

using Clock = std::chrono::steady_clock;
using K = MainMenuScreens;
using W = WalletScreens;

// One process serves the whole suite: SetUpTestSuite starts it and TearDownTestSuite deletes it.
// It stays null when the devserver is unavailable, and deleting null does nothing.
DevServerProcess* server = nullptr;
// Empty means the tests can run. Any other text makes SetUp skip the test and is shown as the
// reason.
std::string skipReason;

// The tests press game buttons through Press and page buttons through PressOnPage, then step the
// host's frames until the expected state appears. Accounts and balances live in the shared
// devserver, so what one test deposits outlasts that test.
class WalletDepositTest : public SessionStoreFixture {
protected:
    static void SetUpTestSuite() {
        skipReason = DevServerProcess::Unavailable();
        if (!skipReason.empty()) return;
        server = new DevServerProcess();
        // The fixed code must equal the one SignIn passes, or no sign-in succeeds.
        if (!server->Start({{"DEVSERVER_FIXED_OTP", "4321"}})) {
            skipReason = "devserver did not start";
            return;
        }
        // Read once per process: set before anything asks for them.
        const std::string host = "http://127.0.0.1:";
        Config::Set("baseUrl", host + std::to_string(server->ApiPort()));
        Config::Set("paymentBaseUrl", host + std::to_string(server->PaymentPort()) + "/zentari/restPhp/index.php");
        Config::Set("socketBaseUrl", host + std::to_string(server->MatchPort()));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        SessionStoreFixture::SetUp();
        // The queue is static and so outlives a test. It is emptied here and again in TearDown, so
        // that work posted by one test does not run in the next one's frames.
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        http = HttpClient::CreateDefault();
        // The services and the browser are built on the raw pointer held by http, so the client
        // has to be created before them and destroyed after them.
        web = std::make_unique<WebServices>(http.get());
        browser = std::make_unique<BrowsingWebView>(http.get());
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // The requested scene is ignored: whichever one the session asks for, it gets a
        // MainMenuScene.
        options.sceneFactory = [](GameScenes) -> std::unique_ptr<SceneInstance> {
            return std::make_unique<MainMenuScene>();
        };
        session = std::make_unique<GlobalGameManager>(std::move(options));
        session->ToggleFirstTimeLoadBool(false);
        // Menu() dereferences the controller without a check, so the test body must not begin
        // before the instance exists. A fatal failure here keeps the body from running.
        ASSERT_TRUE(PumpUntil([] { return MainMenuController::instance && MainMenuController::instance->IsScreenActive(K::MainMenu); }, 5));
    }
    void TearDown() override {
        session.reset();
        // These frames run after the session is gone but while the browser, services and client
        // still exist, so work that is still pending can finish against live objects.
        host.Advance(0.1);
        browser.reset();
        web.reset();
        http.reset();
        MainThreadQueue::Clear();
        SessionStoreFixture::TearDown();
    }

    // PumpUntil stops as soon as the condition holds and returns false when the time runs out;
    // Frames advances the virtual clock by a fixed amount whatever happens.
    bool PumpUntil(const std::function<bool()>& done, double seconds) { return PumpHostUntil(host, done, seconds); }
    void Frames(double virtualSeconds) { host.Advance(virtualSeconds); }

    MainMenuController& Menu() { return *MainMenuController::instance; }
    // Calls the listener directly, without a pointer event. False means the screen, the node, its
    // button or the listener is missing. True means only that the listener was called, not that
    // the game acted on it, which is why callers check the resulting screen or page.
    bool Press(K kind, const std::string& path) {
        Node* screen = Menu().GetScreen(kind);
        Node* control = screen ? screen->Find(path) : nullptr;
        if (!control || !control->button || !control->button->listener) return false;
        control->button->listener(control->button->eventName);
        return true;
    }
    bool Loading() { return Menu().IsScreenActive(K::LoadingScreen); }
    // Reads the leading number and ignores what follows it; text that does not start with a
    // number, the empty label included, gives 0.
    static double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
    // Gives "" while any link down to the text is missing, which OpenWalletFromHub takes as "no
    // balance shown yet".
    std::string DepositLabel() {
        WalletManager* wallet = WalletManager::instance;
        return wallet && wallet->mainWallet && wallet->mainWallet->text ? wallet->mainWallet->text->content : "";
    }

    void SignIn(const std::string& mobile) {
        bool finished = false, ok = false;
        std::string message;
        // The end of the sign-in and its success are kept apart, so a refused sign-in stops the
        // wait at once and reports its message instead of running into the time limit.
        HeadlessSignIn::Start(mobile, "4321", [&](bool success, const std::string& text) {
            finished = true;
            ok = success;
            message = text;
        });
        ASSERT_TRUE(PumpUntil([&] { return finished; }, 20)) << "sign-in did not finish";
        ASSERT_TRUE(ok) << message;
    }

    // Opens the wallet from the hub and waits for its refresh.
    void OpenWalletFromHub() {
        Frames(0.6);
        ASSERT_TRUE(Press(K::MainMenu, "Tiles/Wallet"));
        // A missing loading screen alone would not prove the refresh, since it could also be
        // missing before loading begins; the filled label is the second sign.
        ASSERT_TRUE(PumpUntil([&] { return WalletManager::instance && !Loading() && !DepositLabel().empty(); }, 20));
        Frames(0.6);
        ASSERT_EQ(WalletManager::instance->GetActiveScreen(), W::Menu);
    }

    // Deposit form with the amount, up to the payment page with its buttons.
    void OpenPaymentPage(const std::string& amount) {
        Frames(0.6);  // the button lock of the last screen change
        ASSERT_TRUE(Press(K::Wallet, "Menu/AddMoneyButton"));
        Frames(0.6);
        WalletManager& wallet = *WalletManager::instance;
        ASSERT_EQ(wallet.GetActiveScreen(), W::AddMoney);
        // The text goes straight into the field, with no key events.
        wallet.addMoneyInputField->input->content = amount;
        ASSERT_TRUE(Press(K::Wallet, "AddMoney/Panel/Submit"));
        ASSERT_TRUE(PumpUntil([&] { return browser->IsOpen() && !browser->IsLoading() && !browser->CurrentUrl().empty(); }, 20))
            << browser->LastError();
        ASSERT_NE(browser->CurrentUrl().find("/Paytm/pay_by_paytm/"), std::string::npos) << browser->CurrentUrl();
        ASSERT_NE(browser->CurrentUrl().find("/" + amount), std::string::npos);
        // A server's error page finishes loading too, so the status is checked as well as the
        // address.
        ASSERT_EQ(browser->CurrentStatus(), 200);
        ASSERT_EQ(wallet.GetActiveScreen(), W::WebView);
        Frames(0.6);
    }

    // Presses a button on the page; returns the virtual time at which the ending page finished.
    double PressOnPage(const std::string& button, const std::string& ending) {
        // Counted before the press, so only a page that finishes afterwards ends the wait, even if
        // its address was loaded earlier.
        const size_t pages = browser->finishedUrls.size();
        EXPECT_TRUE(browser->SubmitForm(button));
        EXPECT_FALSE(browser->SubmitForm(button)) << "a second press while the first loads sends nothing";
        EXPECT_TRUE(PumpUntil([&] { return browser->finishedUrls.size() > pages; }, 20)) << browser->LastError();
        const double finishedAt = host.Loop().Time();
        EXPECT_NE(browser->CurrentUrl().find(ending), std::string::npos) << browser->CurrentUrl();
        return finishedAt;
    }

    // Declared first and so destroyed last, after the members below it.
    HeadlessHost host;
    Reachability reachability;
    HeadlessDeviceServices device;
    HeadlessAndroid android;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<WebServices> web;
    std::unique_ptr<BrowsingWebView> browser;
    std::unique_ptr<GlobalGameManager> session;
};

TEST_F(WalletDepositTest, PayingOnThePageAddsTheDepositAndCancellingChangesNothing) {
    SignIn("9400000001");
    OpenWalletFromHub();
    const double before = Number(DepositLabel());

    OpenPaymentPage("100");
    // Real time measures the speed of the run; virtual time is what the page's closing delay is
    // checked against.
    const auto realPay = Clock::now();
    const double virtualPay = host.Loop().Time();
    const double finishedAt = PressOnPage("Pay", "Welcome/payMentSucces/1");
    const auto realFinished = Clock::now();
    ASSERT_TRUE(browser->IsOpen()) << "the success page shows for a moment";

    // The page closes by itself 1.5 s after the success address (seen here to within a frame:
    // the page finished inside the frame before the one sampled).
    ASSERT_TRUE(PumpUntil([&] { return !browser->IsOpen(); }, 20));
    const double closedAt = host.Loop().Time();
    const auto realClosed = Clock::now();
    // With a delay of 1.5 s and 60 frames a second, the two bounds accept about 1.483 to 1.533 s.
    // The extra 1e-6 absorbs floating-point rounding.
    EXPECT_GE(closedAt - finishedAt, NativeFunctionalityIntegration::PAGE_CLOSE_DELAY - 1.0 / 60.0 - 1e-6);
    EXPECT_LE(closedAt - finishedAt, NativeFunctionalityIntegration::PAGE_CLOSE_DELAY + 2.0 / 60.0);

    // Waits for any rise, not for the exact sum. From 50, a label of 90 ends the wait and fails
    // the check below with its value, where waiting for 150 would only time out.
    ASSERT_TRUE(PumpUntil([&] { return !Loading() && Number(DepositLabel()) > before + 0.001; }, 20))
        << "balance shown: " << DepositLabel();
    const double realSeconds = std::chrono::duration<double>(Clock::now() - realPay).count();
    const double virtualSeconds = host.Loop().Time() - virtualPay;
    EXPECT_NEAR(Number(DepositLabel()), before + 100, 0.001);
    EXPECT_EQ(WalletManager::instance->GetActiveScreen(), W::Menu);
    // Compared as text: the session's record and the label must agree to the character.
    EXPECT_EQ(session->GetPlayerPersonalDetails().mainWallet, DepositLabel());
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::cout << "[ measure ] Pay to refreshed balance: " << realSeconds << " s real, " << virtualSeconds
              << " s on the headless clock (the page's own 1.5 s included); Pay to success page "
              << ms(realFinished - realPay) << " ms, page closed to balance shown " << ms(Clock::now() - realClosed)
              << " ms\n";
    // Stored as whole milliseconds in the test report, the fraction cut off: 1.6789 s becomes
    // 1678.
    RecordProperty("pay_to_balance_real_ms", static_cast<int>(realSeconds * 1000));
    RecordProperty("pay_to_balance_virtual_ms", static_cast<int>(virtualSeconds * 1000));

    // A cancelled payment: the failure address closes the page alike; the balance stays.
    const double paid = Number(DepositLabel());
    OpenPaymentPage("60");
    PressOnPage("Cancel", "Welcome/payMentSucces/0");
    ASSERT_TRUE(PumpUntil([&] { return !browser->IsOpen(); }, 20));
    ASSERT_TRUE(PumpUntil([&] { return !Loading() && WalletManager::instance->GetActiveScreen() == W::Menu; }, 20));
    // An unchanged balance gives no event to wait for, so half a second more is played to let a
    // late change show itself.
    Frames(0.5);
    EXPECT_NEAR(Number(DepositLabel()), paid, 0.001);
}

TEST_F(WalletDepositTest, LeavingThePageWithTheBackKeyKeepsTheBalance) {
    // Another number than in the first test, so that test's deposit does not touch this account.
    SignIn("9400000002");
    OpenWalletFromHub();
    const std::string before = DepositLabel();
    OpenPaymentPage("250");
    ASSERT_TRUE(browser->PressBack());
    ASSERT_TRUE(PumpUntil([&] { return !Loading() && WalletManager::instance->GetActiveScreen() == W::Menu; }, 20));
    Frames(0.5);
    // Compares the label's text, so a change in its format alone would fail too.
    EXPECT_EQ(DepositLabel(), before);
}

}  // namespace
}  // namespace zentari
