// The headless program's --deposit and --withdraw against devserver: each goes through the wallet
// and redeem screens, prints the balances before and after and the server's answer, and moves the
// money the server then reports, once. Amounts that are not amounts never reach the server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DevServerProcess.h"
#include "platform/Http.h"
#include "platform/Json.h"
#include "support/CaseName.h"
#include "support/ChildProcess.h"
#include "support/RealTimePump.h"
#include "support/ScratchFolder.h"

#ifndef ZENTARI_BINARY
// Lets the file compile when the build names no program; SetUpTestSuite finds the empty path and
// skips the suite.
#define ZENTARI_BINARY ""
#endif

namespace zentari {
namespace {

// Every run signs in with this number, so the balance on the server carries over from one run to
// the next within a suite.
constexpr const char* kMobile = "9812300001";
DevServerProcess* server = nullptr;
std::string skipReason;

// Tests the program from outside: Run starts it as a child process and collects what it prints,
// Line picks single lines out of that, and Admin changes or reads the account on the server
// between runs.
class HeadlessMoneyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        skipReason = DevServerProcess::Unavailable();
        if (std::string(ZENTARI_BINARY).empty()) skipReason = "the headless program is not built";
        if (!skipReason.empty()) return;
        server = new DevServerProcess();
        // Run hands the program this same code, so it can sign in with nobody typing.
        if (!server->Start({{"DEVSERVER_FIXED_OTP", "4321"}})) skipReason = "devserver did not start";
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        folder_ = ScratchFolder("zentari-money").string();
        // Each test starts from an empty data folder, while the runs within one test share it.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        http_ = HttpClient::CreateDefault();
    }

    // One run of the program with these arguments after --login; its printed lines and exit status.
    std::pair<int, std::string> Run(const std::vector<std::string>& arguments) {
        const std::string host = "http://127.0.0.1:";
        std::vector<std::string> argv = {ZENTARI_BINARY, "--data-dir", folder_, "--login", kMobile};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ChildProcess program;
        const std::string out = folder_ + "/out.txt";
        ChildOutput files;
        files.out = out;
        files.err = folder_ + "/err.txt";
        // The environment points the program at this server's three ports. The call returns when
        // the program has ended, within a limit of 90 seconds, so the output file is complete when
        // it is read below.
        const int status = program.Run(
            argv,
            {{"ZENTARI_BASE_URL", host + std::to_string(server->ApiPort())},
             {"ZENTARI_SOCKET_BASE_URL", host + std::to_string(server->MatchPort())},
             {"ZENTARI_PAYMENT_BASE_URL", host + std::to_string(server->PaymentPort()) + "/zentari/restPhp/index.php"},
             {"ZENTARI_DEV_OTP_CODE", "4321"},
             {"ASAN_OPTIONS", "detect_leaks=0"}},
            files, std::chrono::seconds(90));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return {status, text.str()};
    }
    // A loopback admin request to devserver's payment server; its answer.
    JsonValue Admin(const std::string& path, const JsonValue& body) {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = "http://127.0.0.1:" + std::to_string(server->PaymentPort()) + path;
        request.body = body.dump();
        request.headers = {{"Content-Type", "application/json"}};
        // Stays empty until the callback fires, which keeps "no answer yet" apart from an answer
        // with an empty body.
        std::optional<HttpResponse> answer;
        http_->Start(request, [&](const HttpResponse& response) { answer = response; });
        EXPECT_TRUE(PumpUntil([&] { return answer.has_value(); }, 20));
        const auto json = answer ? ParseJson(answer->body) : std::nullopt;
        return json ? *json : JsonValue();
    }
    // Returns the first line that begins with the given text, without its newline, or an empty
    // string. Searching for a newline plus the text skips matches inside a line; the very first
    // line has no newline before it and is checked apart. In "a\nanswer: ok\n" the newline is at 1
    // and the next at 12, so 10 characters from 2 are returned.
    static std::string Line(const std::string& printed, const std::string& start) {
        const size_t at = printed.find("\n" + start);
        if (at == std::string::npos) return printed.rfind(start, 0) == 0 ? printed.substr(0, printed.find('\n')) : "";
        return printed.substr(at + 1, printed.find('\n', at + 1) - at - 1);
    }

    std::string folder_;
    std::unique_ptr<HttpClient> http_;
};

TEST_F(HeadlessMoneyTest, DepositAndWithdrawalsPrintTheBalancesAndMoveTheMoneyOnce) {
    // The later runs assign to these same two variables through std::tie, so each check reads the
    // latest run.
    auto [status, printed] = Run({"--deposit", "100"});
    ASSERT_EQ(status, 0) << printed;
    EXPECT_EQ(Line(printed, "balance before"), "balance before: deposit 500.00, winnings 0.00, withdrawable 0.00");
    EXPECT_EQ(Line(printed, "answer"), "answer: payment page ended paid");
    EXPECT_EQ(Line(printed, "balance after"), "balance after: deposit 600.00, winnings 0.00, withdrawable 0.00");

    // The deposit is not withdrawable: the screen refuses before anything is sent.
    std::tie(status, printed) = Run({"--withdraw", "paytm", "60"});
    // The account holds 600.00, but all of it is deposit and the withdrawable part is 0.00, so
    // even 60 is refused and the program exits with 1.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Line(printed, "withdraw refused"),
              "withdraw refused: Withdraw amount should be less than or equals to your total amount");

    // Winnings, and an approved KYC for the bank.
    ASSERT_EQ(Admin("/admin/credit", {{"user", kMobile}, {"amount", "300"}})["status"], 1);
    ASSERT_EQ(Admin("/admin/kyc", {{"user", kMobile}, {"part", "all"}, {"decision", "approve"}})["status"], 1);
    // The same command that was refused above now passes, as the credit made 300 withdrawable; 300
    // - 60 leaves 240.
    std::tie(status, printed) = Run({"--withdraw", "paytm", "60"});
    ASSERT_EQ(status, 0) << printed;
    EXPECT_EQ(Line(printed, "question"), "question: Withdraw 60.00 to the Paytm wallet of " + std::string(kMobile) + "? yes");
    EXPECT_EQ(Line(printed, "answer"), "answer: Amount withdrawal successfuly.");
    EXPECT_EQ(Line(printed, "balance after"), "balance after: deposit 600.00, winnings 240.00, withdrawable 240.00");

    // An amount with a fraction shows that paise survive the whole way: 240.00 - 150.50 = 89.50.
    std::tie(status, printed) = Run({"--withdraw", "bank", "150.50"});
    ASSERT_EQ(status, 0) << printed;
    EXPECT_EQ(Line(printed, "question"), "question: Withdraw 150.50 to your bank account? yes");
    EXPECT_EQ(Line(printed, "balance after"), "balance after: deposit 600.00, winnings 89.50, withdrawable 89.50");
    // Crediting 0.01 is a way to read the server's own balance, since the answer carries it: 89.50
    // + 0.01 = 89.51. Had the Paytm withdrawal been booked twice, it would be 29.51.
    const JsonValue account = Admin("/admin/credit", {{"user", kMobile}, {"amount", "0.01"}});
    EXPECT_EQ(account["data"]["winWallet"], "89.51") << "the server moved each withdrawal once";
}

// One refused command: the arguments that follow --login and the text the program must print for
// it.
struct RefusedCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* line;
};

// A suite of its own for the test framework, so the inherited suite setup runs again and starts a
// new server for these cases.
class HeadlessMoneyRefusals : public HeadlessMoneyTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(HeadlessMoneyRefusals, NeverReachTheServer) {
    const RefusedCase& c = GetParam();
    const auto [status, printed] = Run(c.arguments);
    EXPECT_EQ(status, 1);
    EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
    // In the accepted withdrawals the program prints a question before it goes ahead, so its
    // absence shows that the amount was stopped earlier, on the screen.
    EXPECT_EQ(printed.find("question:"), std::string::npos) << "refused before any question";
}

// Each amount tests a different check: "abc6e1x" hides 6e1, which a lenient number reader could
// take for 60; the 23 digits are more than a 64-bit integer holds; and 49 is just one below the
// minimum of 50.
INSTANTIATE_TEST_SUITE_P(
    Amounts, HeadlessMoneyRefusals,
    ::testing::Values(
        RefusedCase{"letters around digits", {"--withdraw", "paytm", "abc6e1x"},
                    "withdraw refused: Please Enter valid amount to withdraw"},
        RefusedCase{"twenty-three digit deposit", {"--deposit", "12345678901234567890123"},
                    "deposit refused: Maximum amount to deposit is 9999999"},
        RefusedCase{"deposit below the minimum", {"--deposit", "49"}, "deposit refused: Minimum amount to deposit is 50"}),
    CaseName());

}  // namespace
}  // namespace zentari
