// The sign-in without screens: new and existing accounts, a session held by another device, and
// the failures a bot must hear about.
#include "accounts/HeadlessSignIn.h"

#include <gtest/gtest.h>

#include <optional>

#include "RegistrationFixture.h"
#include "backend/ProgressUpload.h"
#include "session/PlayerPrefsData.h"

namespace zentari {
namespace {

// Scripted replies that the account tests hand to the `answers` table by path. The two shapes
// differ: the code check reports through "success", while login reports through "status", so a
// reply must keep the member its step uses. The account id u9 recurs across the replies, which
// lets a test check the stored id.
const std::string kVerified = R"({"success":1,"message":"Otp Verified successfully, Registration Successful."})";
const std::string kLoggedIn =
    R"({"status":1,"message":"Login successfully","result":{"userId":"u9","userName":"Guest12","mobile":"9000000001",)"
    R"("mainWallet":"100.00","winWallet":"0.00","availableBalance":"100.00","kycStatus":"Pending"}})";

const std::string kNoProgress = R"({"status":1,"success":1,"message":"Success","result":{"userId":"u9","playerProgress":""}})";

// Drives one sign-in per Run against scripted replies and records what the callback reported, so a
// test can compare outcome, request order and bodies.
class HeadlessSignInTest : public RegistrationFixture {
protected:
    // As the program does: the progress upload beside the session.
    void SetUp() override {
        // The base part is set up first and torn down last, so the upload exists strictly inside
        // the lifetime of what the base fixture builds.
        RegistrationFixture::SetUp();
        upload.emplace();
    }
    void TearDown() override {
        upload.reset();
        RegistrationFixture::TearDown();
    }
    // Pumps the host until the callback has fired or the limit of 5 runs out. A callback that
    // never comes leaves `calls` at 0, so a test checks the count before it trusts `result`. The
    // count is not cleared here: a second Run in the same test must zero it first.
    void Run(const std::string& mobile, const std::string& otp) {
        HeadlessSignIn::Start(mobile, otp, [this](bool ok, const std::string& message) {
            ++calls;
            result = ok;
            text = message;
        });
        host.PumpUntil([this] { return calls > 0; }, 5);
    }
    // Cuts each URL from its last slash and keeps the slash, so an address ending in "/user/login"
    // becomes "/login". Order is the order of sending, which makes one comparison check both the
    // set of requests and their sequence.
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const auto& sent : http.sent()) paths.push_back(sent.request.url.substr(sent.request.url.rfind('/')));
        return paths;
    }
    int calls = 0;
    bool result = false;
    std::string text;
    // Optional, so that construction waits for SetUp and destruction can happen before the base
    // TearDown.
    std::optional<ProgressUpload> upload;
};

TEST_F(HeadlessSignInTest, NewAccountSignsUpVerifiesAndLogsIn) {
    answers["/signUp"] = R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP","result":{"userId":"u9"}})";
    answers["/OtpVerifyOnce"] = kVerified;
    answers["/login"] = kLoggedIn;
    answers["/getplayerProgress"] = kNoProgress;
    Run("9000000001", "4321");
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(result) << text;
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/signUp", "/OtpVerifyOnce", "/login", "/getplayerProgress"}));
    // Bodies are compared as exact text, so a reordered or added member fails here too.
    EXPECT_EQ(LastBodyTo("/OtpVerifyOnce"), R"({"mobile":"9000000001","otp":"4321"})");
    // The mobile number travels as "email" and the one-time code as "password".
    EXPECT_EQ(LastBodyTo("/login"),
              R"({"email":"9000000001","password":"4321","LoginType":"custom","deviceId":"0123456789abcdef0123456789abcdef"})");
    EXPECT_TRUE(session->CheckUserVerification());
    EXPECT_EQ(Account().mainWallet, "100.00");
    // Reading after the store is reopened shows that the details were saved, not just held by the
    // session.
    ReopenStore();
    auto stored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userId, "u9");
    EXPECT_EQ(stored->password, "4321");
    // The typed accessor returns the password, yet the raw text under the same key must not
    // contain it in readable form.
    EXPECT_EQ(PlayerPrefsData::GetString(PrefsKey::PlayerPersonalDetails).find("4321"), std::string::npos);
}

// Two refusals are steps of the flow here, not failures: "success":0 from sign-up leads to a
// resent code, and "status":0 from login leads to the device update. Progress is then fetched
// without a second login.
TEST_F(HeadlessSignInTest, ExistingAccountOnAnotherDeviceGetsANewCodeAndTakesOver) {
    answers["/signUp"] = R"({"success":0,"message":"Mobile already exist"})";
    answers["/resendOtp"] = R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP"})";
    answers["/OtpVerifyOnce"] = kVerified;
    answers["/login"] = R"({"status":0,"message":"Device Id not matched"})";
    answers["/updateDevice"] = R"({"success":1,"message":"Device Id updated successfully","result":{"userId":"u9"}})";
    answers["/getplayerProgress"] = kNoProgress;
    Run("9000000001", "4321");
    EXPECT_TRUE(result) << text;
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/signUp", "/resendOtp", "/OtpVerifyOnce", "/login", "/updateDevice",
                                                 "/getplayerProgress"}));
    EXPECT_TRUE(session->CheckUserVerification());
}

// A fresh data folder signing in to an account with seven matches on the server: the sign-in
// reads them, so the next match is reported as the eighth, never as the first.
TEST_F(HeadlessSignInTest, SignInReadsTheServersProgressBeforeAnyMatchIsReported) {
    PlayerProgressData onServer;
    onServer.winMatches[1][0] = 7;
    answers["/signUp"] = R"({"success":0,"message":"Mobile already exist"})";
    answers["/resendOtp"] = R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP"})";
    answers["/OtpVerifyOnce"] = kVerified;
    answers["/login"] = kLoggedIn;
    // The progress is encoded twice: the inner call turns the record into JSON text, the outer one
    // quotes that text as a JSON string, because "playerProgress" carries a string and not an
    // object.
    answers["/getplayerProgress"] =
        R"({"success":1,"result":{"playerProgress":)" + ToJsonText(PlayerPrefsData::ToJsonText(onServer)) + "}}";
    answers["/updateplayerProgress"] = R"({"status":1,"success":1})";
    Run("9000000001", "4321");
    ASSERT_TRUE(result) << text;
    EXPECT_EQ(session->GetPlayerProgressData().winMatches[1][0], 7);

    PlayerProgressData record = session->GetPlayerProgressData();
    ++record.winMatches[1][0];
    session->SetPlayerProgressData(record, true);
    // The report goes out while the host is pumped, so the wait ends when one is seen; the size
    // check then guards the index below.
    host.PumpUntil([this] { return !zentari::SentTo(http, "/updateplayerProgress").empty(); }, 5);
    const auto reports = zentari::SentTo(http, "/updateplayerProgress");
    ASSERT_EQ(reports.size(), 1u);
    const auto reported = PlayerPrefsData::ReadPlayerProgressData(reports[0].value("playerProgress", ""));
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->winMatches[1][0], 8);
}

struct FailCase {
    const char* label;
    std::string mobile;
    std::string otp;
    std::string verifyAnswer;
    std::string expected;
};

// The first two rows carry a good verify reply, so their failure has to come from the input: five
// digits, then an empty code. The last two pass the input checks and fail on the reply.
TEST_F(HeadlessSignInTest, FailuresEndTheFlowWithTheirReason) {
    const FailCase cases[] = {
        {"bad number", "12345", "4321", kVerified, "Mobile no should contains 10 numbers"},
        {"no code", "9000000001", "", kVerified, "no one-time code given (setting devOtpCode)"},
        {"wrong code", "9000000001", "1111", R"({"success":0,"message":"Invalid OTP"})", "Invalid OTP"},
        {"not json", "9000000001", "1111", "oops", "the answer is not a JSON object"},
    };
    answers["/signUp"] = R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP","result":{"userId":"u9"}})";
    for (const FailCase& c : cases) {
        // Without this reset the count left by the previous row would end the wait in Run at once,
        // and the old message would be compared.
        calls = 0;
        answers["/OtpVerifyOnce"] = c.verifyAnswer;
        Run(c.mobile, c.otp);
        EXPECT_EQ(calls, 1) << c.label;
        EXPECT_FALSE(result) << c.label;
        EXPECT_EQ(text, c.expected) << c.label;
    }
    EXPECT_FALSE(session->CheckUserVerification());
}

}  // namespace
}  // namespace zentari
