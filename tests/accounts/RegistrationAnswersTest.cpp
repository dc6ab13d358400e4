// Every answer rule: the answer text against the sub-screen shown, the message, the record and
// what is sent next.
#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "session/PlayerPrefsData.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using RS = RegistrationScreens;
using RT = RequestType;

// One row: an answer handed straight to the manager and the state expected half a second later.
// The test compares these fields on each row, so a row also states what must not happen: an empty
// message, toast or sentNext is itself checked.
struct AnswerCase {
    const char* name;
    RT type;
    std::string answer;
    // Because the test starts on OTP_Login, that value means the answer moved nothing. The hub
    // rows expect it too, as the sub-screen is still reported after menu.registrationDestroyed has
    // counted.
    std::optional<RS> screen;   // sub-screen shown afterwards (start: OTP_Login)
    std::string message;        // last message text ("" = none)
    std::string toast;          // "" = none
    const char* sentNext;       // address of a follow-up request, or ""
    bool hub;                   // hub shown and the Registration screen destroyed
    std::string userId;         // record's user id afterwards
    bool verified;
};

const std::string kOtpSent = "OTP is sent on your mobile number, Please verify OTP";
// A fragment, not a whole object: it closes its own inner brace, so whoever uses it adds the outer
// opening brace before it and the closing one after it. The first RegistrationAnswerDetails test
// checks where the members land, for example availableBalance in coins and kycStatus "Verified" in
// isKycApproved.
const std::string kAccount =
    R"("result":{"userId":"u7","userName":"Neha","emailId":"n@x.test","mobile":"9000000001","socialId":"",)"
    R"("referalCode":"REF7","kycStatus":"Verified","mainWallet":"50.00","winWallet":"5.00","availableBalance":"55.00"})";

// The same text can lead to different places by request type. "Mobile already exist" sends a
// Registration to Login with a toast, but an OTP_Login on to OTP_Verification with a /resendOtp.
// The type of the flag counts as well: success "1" as text is accepted for Registration and
// ForgotPassword, while status "1" as text on a Login gives no user id, no hub and no message. An
// empty answer reports "Server response not found.", yet text that isn't JSON stays silent.
std::vector<AnswerCase> Cases() {
    return {
        {"signup otp sent", RT::OTP_Login, R"({"success":1,"message":")" + kOtpSent + R"(",)" + kAccount + "}",
         RS::OTP_Verification, "", "", "", false, "u7", false},
        {"signup success as text", RT::Registration, R"({"success":"1","message":"Welcome",)" + kAccount + "}",
         RS::OTP_Login, "Welcome", "", "", false, "u7", true},
        {"signup without user id", RT::Registration, R"({"success":1,"message":")" + kOtpSent + R"(","result":{}})",
         RS::OTP_Login, "", "", "", false, "", false},
        {"signup email exists", RT::Registration, R"({"success":0,"message":"Email already exist"})", RS::Login, "",
         "Email already exist Login to Continue", "", false, "", false},
        {"signup mobile exists", RT::Registration, R"({"success":0,"message":"Mobile already exist"})", RS::Login, "",
         "Mobile already exist Login to Continue", "", false, "", false},
        {"signup social exists", RT::Registration, R"({"success":0,"message":"Socialid already exits"})", RS::Login, "",
         "Account already exist Login to Continue", "", false, "", false},
        {"otp signin existing account", RT::OTP_Login, R"({"success":0,"message":"Mobile already exist"})",
         RS::OTP_Verification, "", "", "/resendOtp", false, "", false},
        {"blocked", RT::OTP_Login, R"({"success":0,"message":"x","response":"User is blocked by admin."})", RS::OTP_Login,
         "User is blocked by admin. Please contact us to unblock your account", "", "", false, "", false},
        {"signup other refusal", RT::OTP_Login, R"({"success":0,"message":"Try later"})", RS::OTP_Login, "Try later", "",
         "", false, "", false},
        {"login accepted", RT::Login, R"({"status":1,"message":"Login successfully",)" + kAccount + "}", RS::OTP_Login, "",
         "", "", true, "u7", true},
        {"login status as text", RT::Login, R"({"status":"1",)" + kAccount + "}", RS::OTP_Login, "", "", "", false, "",
         false},
        {"login not verified", RT::Login, R"({"status":0,"message":"User Not Verified"})", RS::OTP_Verification, "", "",
         "", false, "", false},
        {"login refused", RT::Login, R"({"status":0,"message":"Incorrect email or password"})", RS::OTP_Login,
         "Incorrect email or password", "", "", false, "", false},
        {"login take-over", RT::Login, R"({"status":0,"message":"Device Id not matched"})", RS::OTP_Login,
         "This account is already used on another device do you want to close other device session and continue with "
         "this device?",
         "", "", false, "", false},
        {"otp verified", RT::OtpVerifyFunctionOnce,
         R"({"success":1,"message":"Otp Verified successfully, Registration Successful."})", RS::OTP_Login, "", "",
         "/login", false, "", false},
        {"otp refused", RT::OtpVerification, R"({"success":0,"message":"Invalid OTP"})", RS::OTP_Login, "Invalid OTP", "",
         "", false, "", false},
        {"resend sent", RT::ResendOtp, R"({"success":1,"message":")" + kOtpSent + R"("})", RS::OTP_Verification, kOtpSent,
         "", "", false, "", false},
        {"resend unknown", RT::ResendOtp, R"({"success":0,"message":"Invalid User"})", RS::OTP_Login, "Invalid user.", "",
         "", false, "", false},
        {"forgot sent", RT::ForgotPassword, R"({"success":"1","message":"x"})", RS::Login,
         "Password is sent on your mobile number.", "", "", false, "", false},
        {"forgot refused", RT::ForgotPassword, R"({"success":"0","message":"Invalid User"})", RS::OTP_Login,
         "Invalid User", "", "", false, "", false},
        {"device updated", RT::UpdateDeviceId, R"({"success":1,"message":"Device Id updated successfully",)" + kAccount + "}",
         RS::OTP_Login, "", "", "", true, "u7", true},
        {"device refused silently", RT::UpdateDeviceId, R"({"success":0})", RS::OTP_Login, "Server response not found.",
         "", "", false, "", false},
        {"number changed", RT::UpdateProfile, R"({"success":1,"message":"Profile updated successfully"})", RS::OTP_Login,
         kOtpSent, "", "/resendOtp", false, "", false},
        {"not json", RT::Login, "<html>502</html>", RS::OTP_Login, "", "", "", false, "", false},
        {"empty answer", RT::Login, "", RS::OTP_Login, "Server response not found.", "", "", false, "", false},
    };
}

class RegistrationAnswers : public RegistrationFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RegistrationAnswers, AnswerLeadsToItsScreenMessageAndRecord) {
    const AnswerCase& c = GetParam();
    // OTP_Verification gives way to EnterMobileScreen when the record has no number, so without
    // this the rows that expect the code screen would end elsewhere.
    Account().mobileNo = "9000000001";
    Account().password = "pw";
    ASSERT_NE(Show(RS::OTP_Login), nullptr);
    const size_t sentBefore = http.sent().size();
    // The last argument carries a pipeline error, empty here so that the answer text decides. The
    // answer is handed over without posting a request for it, so one more entry in the list can
    // only be a follow-up.
    manager->OnServerResponseFound(c.type, c.answer, true, "");
    // A replacing sub-screen arrives 0.2 s after the old one goes, so checking at once would find
    // none.
    host.Advance(0.5);

    EXPECT_EQ(menu.loadingHidden, 1) << "the overlay goes first";
    EXPECT_EQ(Shown(), c.screen) << c.name;
    EXPECT_EQ(menu.LastText(), c.message) << c.name;
    if (c.toast.empty()) {
        EXPECT_TRUE(android.toasts.empty()) << c.name;
    } else {
        ASSERT_EQ(android.toasts.size(), 1u) << c.name;
        EXPECT_EQ(android.toasts[0], c.toast);
    }
    // Wrapped in std::string because sentNext is a char pointer, and comparing it with "" directly
    // would compare addresses.
    if (std::string(c.sentNext).empty()) {
        EXPECT_EQ(http.sent().size(), sentBefore) << c.name;
    } else {
        ASSERT_EQ(http.sent().size(), sentBefore + 1) << c.name;
        EXPECT_TRUE(EndsWith(http.sent().back().request.url, c.sentNext)) << c.name;
        EXPECT_EQ(menu.loadingShown, 0) << "follow-ups run without the overlay";
    }
    EXPECT_EQ(menu.hubShown, c.hub ? 1 : 0) << c.name;
    EXPECT_EQ(menu.registrationDestroyed, c.hub ? 1 : 0) << c.name;
    EXPECT_EQ(Account().userId, c.userId) << c.name;
    // The "otp verified" row expects false: accepting the code only sends /login, and the flag
    // waits for that answer. The last test of this suite follows it to the end.
    EXPECT_EQ(Account().isMobileVerified, c.verified) << c.name;
}

// GoogleTest needs distinct test names within a suite, so keep the name texts of the rows distinct
// for CaseName().
INSTANTIATE_TEST_SUITE_P(EveryRule, RegistrationAnswers, ::testing::ValuesIn(Cases()),
                         CaseName());

using RegistrationAnswerDetails = RegistrationFixture;

// The password isn't in the answer; it must survive from the record. The test then looks at it
// from both sides: absent from the stored text, present in the record read back.
TEST_F(RegistrationAnswerDetails, LoginFillsTheAccountSavesItAndKeepsThePasswordOnlyInTheCredentialStore) {
    Account().mobileNo = "9000000001";
    Account().password = "s3cret-pw";
    manager->OnServerResponseFound(RT::Login, R"({"status":1,)" + kAccount + "}", true, "");
    const PlayerPersonalDetails& a = Account();
    EXPECT_EQ(a.userName, "Neha");
    EXPECT_EQ(a.emailId, "n@x.test");
    EXPECT_EQ(a.referralCode, "REF7");
    EXPECT_EQ(a.mainWallet, "50.00");
    EXPECT_EQ(a.winWallet, "5.00");
    // Taken from availableBalance and not added up: in LoginDefaultsForMissingMembers a main
    // wallet of 12.00 without that member still gives 0.
    EXPECT_EQ(a.coins, "55.00");
    EXPECT_TRUE(a.isKycApproved);
    EXPECT_EQ(menu.progressFetches, 1);
    EXPECT_EQ(menu.pictureDownloads, 1);
    EXPECT_TRUE(session->CheckUserVerification());

    const std::string stored = PlayerPrefsData::GetString(PrefsKey::PlayerPersonalDetails);
    EXPECT_EQ(stored.find("s3cret-pw"), std::string::npos) << stored;
    // Reopening before the read means the values come from what was saved, not from the record
    // still held by the session.
    ReopenStore();
    auto restored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->userId, "u7");
    EXPECT_EQ(restored->password, "s3cret-pw");
}

struct WalletCase {
    const char* result;
    const char* userName;
    const char* mainWallet;
    const char* winWallet;
    const char* coins;
};

// A missing, empty or null userName falls back to the user id, and a numeric id becomes text:
// userId 42 with userName "" gives "42". An absent or empty wallet becomes "000", whereas an
// absent availableBalance becomes "0".
TEST_F(RegistrationAnswerDetails, LoginDefaultsForMissingMembers) {
    const WalletCase cases[] = {
        {R"({"userId":"u1","mainWallet":"12.00"})", "u1", "12.00", "000", "0"},
        {R"({"userId":42,"userName":"","winWallet":"3"})", "42", "000", "3", "0"},
        {R"({"userId":"u2","userName":null,"mainWallet":"","availableBalance":"7"})", "u2", "000", "000", "7"},
    };
    for (const WalletCase& c : cases) {
        // Without a fresh record, the 12.00 of the first row could stand in for the "000" that the
        // second row expects.
        Account() = PlayerPersonalDetails{};
        manager->OnServerResponseFound(RT::Login, std::string(R"({"status":1,"result":)") + c.result + "}", true, "");
        EXPECT_EQ(Account().userName, c.userName) << c.result;
        EXPECT_EQ(Account().mainWallet, c.mainWallet) << c.result;
        EXPECT_EQ(Account().winWallet, c.winWallet) << c.result;
        EXPECT_EQ(Account().coins, c.coins) << c.result;
    }
}

TEST_F(RegistrationAnswerDetails, PipelineErrorIsShownAndTheScreenStays) {
    Show(RS::OTP_Login);
    manager->OnServerResponseFound(RT::OTP_Login, "", true, "Server not reachable");
    host.Advance(0.5);
    EXPECT_EQ(menu.LastText(), "Server not reachable");
    EXPECT_EQ(menu.messages.back().okText, "OK");
    EXPECT_EQ(Shown(), RS::OTP_Login);
}

// Here the block notice sits in message and lacks the final full stop; the "blocked" table row has
// it in response. Both must be recognised.
TEST_F(RegistrationAnswerDetails, BlockedAccountsContactButtonOpensTheWebsite) {
    manager->OnServerResponseFound(RT::Login, R"({"status":0,"message":"User is blocked by admin"})", true, "");
    ASSERT_EQ(menu.messages.size(), 1u);
    EXPECT_EQ(menu.messages[0].okText, "Contact Us");
    menu.messages[0].ok();
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], GameConstant::GAME_PORTAL_URL());
}

TEST_F(RegistrationAnswerDetails, RefusedSignUpOkReturnsToTheSignUpKindOfTheMode) {
    for (bool onlyOtp : {true, false}) {
        SetOnlyOtp(onlyOtp);
        // The menu outlives a round, and the size check below expects exactly one message.
        menu.messages.clear();
        // Login is neither of the two expected screens, so an OK button that did nothing would be
        // noticed.
        Show(RS::Login);
        manager->OnServerResponseFound(RT::Registration, R"({"success":0,"message":"Try later"})", true, "");
        ASSERT_EQ(menu.messages.size(), 1u);
        menu.messages[0].ok();
        host.Advance(0.5);
        EXPECT_EQ(Shown(), onlyOtp ? RS::OTP_Login : RS::Registration);
    }
}

TEST_F(RegistrationAnswerDetails, TakeOverYesSendsTheDeviceAndLandsOnTheHub) {
    Account().mobileNo = "9000000001";
    Account().password = "pw1";
    manager->OnServerResponseFound(RT::Login, R"({"status":0,"message":"Device Id not matched"})", true, "");
    ASSERT_EQ(menu.messages.size(), 1u);
    // This refers into menu.messages, so nothing may add a message between here and its last use.
    const auto& question = menu.messages[0];
    ASSERT_TRUE(question.dual);
    EXPECT_EQ(question.yesText, "Yes");
    EXPECT_EQ(question.noText, "No");
    question.no();
    EXPECT_TRUE(http.sent().empty()) << "No does nothing";

    answers["/updateDevice"] = R"({"success":1,"message":"Device Id updated successfully",)" + kAccount + "}";
    question.yes();
    host.Advance(0.5);
    // Compared as text, so member order matters too. The mobile number travels as email, and the
    // password comes from the record, since nothing is typed here.
    EXPECT_EQ(LastBodyTo("/updateDevice"),
              R"({"email":"9000000001","password":"pw1","LoginType":"custom","deviceId":"0123456789abcdef0123456789abcdef",)"
              R"("deviceName":"headless","deviceOs":"Headless 1.0 x86_64","deviceRam":"4096","deviceModel":"headless",)"
              R"("deviceProcessor":"Virtual CPU"})");
    EXPECT_EQ(menu.loadingShown, 1);
    EXPECT_EQ(menu.hubShown, 1);
    EXPECT_EQ(Account().userId, "u7");
    EXPECT_TRUE(session->CheckUserVerification());
    ReopenStore();
    EXPECT_EQ(PlayerPrefsData::GetPlayerPersonalDetails()->userId, "u7");
}

TEST_F(RegistrationAnswerDetails, VerifiedCodeLogsInWithTheRecordAndCompletesTheSignIn) {
    Account().mobileNo = "9000000001";
    // In OTP-only mode the code typed is kept as the password, so the /login that follows can use
    // it.
    Account().password = "4321";
    answers["/login"] = R"({"status":1,)" + kAccount + "}";
    manager->OnServerResponseFound(RT::OtpVerifyFunctionOnce,
                                   R"({"success":1,"message":"Otp Verified successfully, Registration Successful."})",
                                   true, "");
    host.Advance(0.5);
    EXPECT_EQ(LastBodyTo("/login"),
              R"({"email":"9000000001","password":"4321","LoginType":"custom","deviceId":"0123456789abcdef0123456789abcdef"})");
    EXPECT_EQ(menu.hubShown, 1);
    EXPECT_TRUE(session->CheckUserVerification());
}

}  // namespace
}  // namespace zentari
