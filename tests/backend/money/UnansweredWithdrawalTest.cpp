// A withdrawal from the redeem screen against an in-process payment server that carries it out but
// whose answer does not come back: it answers too late, or drops the connection, or never answers.
// In each case the money moves once (nothing is resent by itself), the player is told that the
// withdrawal is not confirmed (never that it failed), and the balances are asked for again, so the
// screen shows what the server did.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Config.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "platform/device/HeadlessAndroid.h"
#include "screens/MenuFixture.h"
#include "screens/MessageScript.h"
#include "session/PlayerPrefsData.h"
#include "support/CaseName.h"
#include "support/RealTimePump.h"
#include "wallet/RedeemManager.h"
#include "wallet/WalletManager.h"

namespace zentari {
namespace {

using namespace std::chrono_literals;

enum class Trouble { AnswersLate, DropsTheConnection, NeverAnswers };

// The payment and game API server of this test: the account's winnings, the KYC record, and the
// bank withdrawal, which it carries out (once per idempotency key) before the trouble of the case.
class PaymentServer {
public:
    PaymentServer() {
        server_.Post(R"(.*/Withdraw/addWithdrawAmount)", [this](const httplib::Request& req, httplib::Response& res) {
            Withdraw(req, res);
        });
        server_.Post(R"(.*/Kyc/getKyc)", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":1,"success":1,"data":{"kyc_status":"Verified","accno":"123456781234",)"
                            R"("bank_name":"Dev Bank","ifsc":"DEVB0001234","acc_holderName":"Asha Rao"}})",
                            "application/json");
        });
        server_.Post("/login", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++logins_;
            res.set_content(R"({"status":1,"result":{"userId":"77","kycStatus":"Verified","mainWallet":"500.00",)"
                            R"("winWallet":")" + Winnings() + R"(","availableBalance":"0"}})",
                            "application/json");
        });
        // Every other start-up request of the menu: an answer that asks for nothing.
        server_.Post(".*", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":0})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(10ms);
    }
    ~PaymentServer() {
        Release();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    int Port() const { return port_; }
    void SetTrouble(Trouble trouble) {
        std::lock_guard lock(mutex_);
        trouble_ = trouble;
        troubled_ = false;
    }
    // Lets a held answer go (or, at the end, every held handler).
    void Release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released_cv_.notify_all();
    }
    void Reset() {
        std::lock_guard lock(mutex_);
        winningsCents_ = 25000;
        requests_ = debits_ = logins_ = 0;
        answers_.clear();
        released_ = false;
    }
    int Requests() const { std::lock_guard lock(mutex_); return requests_; }
    int Debits() const { std::lock_guard lock(mutex_); return debits_; }
    int Logins() const { std::lock_guard lock(mutex_); return logins_; }

private:
    std::string Winnings() const {
        return std::to_string(winningsCents_ / 100) + "." + (winningsCents_ % 100 < 10 ? "0" : "") +
               std::to_string(winningsCents_ % 100);
    }

    void Withdraw(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock lock(mutex_);
        ++requests_;
        const auto body = ParseJson(req.body);
        const std::string key = body && body->contains("idempotencyKey") ? JsonText((*body)["idempotencyKey"]) : "";
        const auto seen = answers_.find(key);
        if (!key.empty() && seen != answers_.end()) {
            res.set_content(seen->second, "application/json");  // the first result, again
            return;
        }
        const std::string amount = body ? JsonText((*body)["withdrawAmount"]) : "";
        winningsCents_ -= std::stoll(amount) * 100;
        ++debits_;
        const std::string answer = R"({"status":1,"success":1,"msg":"Withdraw request is sent"})";
        answers_[key] = answer;
        if (troubled_) {  // the trouble hits the first request only
            res.set_content(answer, "application/json");
            return;
        }
        troubled_ = true;
        switch (trouble_) {
            case Trouble::AnswersLate:
                released_cv_.wait_for(lock, 20s, [this] { return released_; });
                res.set_content(answer, "application/json");
                break;
            case Trouble::DropsTheConnection:
                // The headers, then the connection closes before the promised body.
                res.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink&) { return false; });
                break;
            case Trouble::NeverAnswers:
                released_cv_.wait_for(lock, 20s, [this] { return released_; });
                res.status = 500;  // only at the test's end, long after the client gave up
                break;
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_cv_;
    bool released_ = false;
    Trouble trouble_ = Trouble::AnswersLate;
    bool troubled_ = false;
    long long winningsCents_ = 25000;
    int requests_ = 0, debits_ = 0, logins_ = 0;
    std::map<std::string, std::string> answers_;
};

PaymentServer* server = nullptr;

struct TroubleCase {
    const char* name;
    Trouble trouble;
};

class UnansweredWithdrawalTest : public MenuFixture, public ::testing::WithParamInterface<TroubleCase> {
protected:
    static void SetUpTestSuite() {
        server = new PaymentServer();
        // Read once per process: set before anything asks for them.
        const std::string host = "http://127.0.0.1:" + std::to_string(server->Port());
        Config::Set("baseUrl", host);
        Config::Set("paymentBaseUrl", host + "/zentari/restPhp/index.php");
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        MenuFixture::SetUp();
        MainThreadQueue::Clear();
        reachability.SetOverride(true);
        server->Reset();
        server->SetTrouble(GetParam().trouble);
        http = HttpClient::CreateDefault();
        web = std::make_unique<WebServices>(http.get());
        PlayerPersonalDetails account;
        account.userId = "77";
        account.userName = "Asha";
        account.mobileNo = "9876543210";
        account.password = "pw-123";
        account.winWallet = "250.00";
        account.isMobileVerified = true;
        account.isKycApproved = true;
        prefs_->SetString("1.0.0", "true");  // the version marker: nothing is wiped
        PlayerPrefsData::SavePlayerPersonalDetails(account);
        StartSession(false);
        ASSERT_TRUE(Until([this] { return menu() && menu()->IsScreenActive(MainMenuScreens::MainMenu); }));
        host.Advance(0.8);
    }
    void TearDown() override {
        server->Release();
        MenuFixture::TearDown();
        web.reset();
        http.reset();
        MainThreadQueue::Clear();
    }

    bool Until(const std::function<bool()>& done, double seconds = 10) { return PumpHostUntil(host, done, seconds); }
    std::string Message() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    RedeemManager& Redeem() { return *RedeemManager::instanse; }
    std::string Redeemable() {
        Node* amount = Redeem().screens[0] ? Redeem().screens[0]->FindDescendant("Amount") : nullptr;
        return amount && amount->text ? amount->text->content : "";
    }
    void Tap(const std::string& event) {
        Redeem().OnClickOnButton(event);
        host.Advance(0.6);
    }
    // Bank transfer of 150, confirmed.
    void Withdraw150() {
        Tap("bankTransfer");
        Redeem().withdrawAmountField->input->SetText("150");
        Tap("BankWithdraw");
        ASSERT_EQ(Message(), "Withdraw 150.00 to the bank account ending 1234?");
        MessageScript::instance->OnClickOnYes();
        host.Advance(0.1);
    }

    Reachability reachability;
    HeadlessAndroid android;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<WebServices> web;
};

TEST_P(UnansweredWithdrawalTest, MovesTheMoneyOnceAndSaysItIsNotConfirmed) {
    menu()->ShowScreen(MainMenuScreens::RedeemAmount);
    ASSERT_TRUE(Until([this] { return RedeemManager::instanse && RedeemManager::instanse->kycDetails; }));
    host.Advance(0.6);
    EXPECT_EQ(Redeemable(), "250.00");

    Withdraw150();
    ASSERT_TRUE(Until([] { return server->Requests() == 1; }));
    if (GetParam().trouble == Trouble::DropsTheConnection) {
        ASSERT_TRUE(Until([this] { return !Message().empty(); }));
    } else {
        // The pipeline's time-out (virtual seconds) passes while the server holds its answer.
        for (int i = 0; i < 110 && Message().empty(); ++i) host.Advance(0.1);
    }
    EXPECT_EQ(Message(), std::string(WalletManager::MSG_NOT_CONFIRMED)) << "never reported as a failure";
    EXPECT_FALSE(Redeem().IsWithdrawRunning());

    // The balances are the server's again: the withdrawal went through.
    ASSERT_TRUE(Until([this] { return Redeemable() == "100.00"; })) << Redeemable();
    server->Release();  // a late answer now finds nobody waiting for it
    host.Advance(20);
    EXPECT_EQ(server->Requests(), 1) << "nothing was sent again by itself";

    EXPECT_EQ(server->Debits(), 1) << "the money moved once";
    EXPECT_GE(server->Logins(), 2) << "the opening's refresh and the one after the unconfirmed withdrawal";
}

INSTANTIATE_TEST_SUITE_P(Servers, UnansweredWithdrawalTest,
                         ::testing::Values(TroubleCase{"answers late", Trouble::AnswersLate},
                                           TroubleCase{"drops the connection", Trouble::DropsTheConnection},
                                           TroubleCase{"never answers", Trouble::NeverAnswers}),
                         CaseName());

}  // namespace
}  // namespace zentari
