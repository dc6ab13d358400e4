// The field checks of every sub-screen, and the bodies sent once they pass.
#include <gtest/gtest.h>

#include <cctype>

#include "session/GameConstant.h"
#include "session/PlayerPrefsData.h"

#include "RegistrationFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using RS = RegistrationScreens;

// One submit: the fields are typed in order, then Terms is pressed if asked. message picks the
// branch of the test; sentTo is read only when message is empty, so failing rows leave it blank.
struct CheckCase {
    const char* name;
    RS screen;
    std::vector<std::pair<std::string, std::string>> fields;
    bool tickTerms;
    const char* message;  // "" when the check passes
    const char* sentTo;   // address the passing submit posts to
};

// Passes each sign-up check once the terms are ticked; the referral is left empty because it is
// optional. Failing rows spoil one value of it, or two where the order of the checks matters, so a
// message can be traced to its field.
const std::vector<std::pair<std::string, std::string>> kGoodSignUp = {
    {"Bg/UserName", "Neha"}, {"Bg/Emailid", "neha@example.test"}, {"Bg/MobileNo", "9000000001"},
    {"Bg/Password", "abc"}, {"Bg/Refer", ""}};

// base is a copy, so kGoodSignUp stays intact and calls can be nested. A path that isn't in the
// list changes nothing, and the row would then submit valid fields.
std::vector<std::pair<std::string, std::string>> With(std::vector<std::pair<std::string, std::string>> base,
                                                      const std::string& path, const std::string& value) {
    for (auto& [p, v] : base)
        if (p == path) v = value;
    return base;
}

class RegistrationChecks : public RegistrationFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(RegistrationChecks, SubmitShowsTheFirstFailedCheckAndSendsNothing) {
    const CheckCase& c = GetParam();
    // The code screen opens only for a record with a number; otherwise EnterMobileScreen comes up
    // and there is no Otp field to type into.
    Account().mobileNo = "9000000001";
    ASSERT_NE(Show(c.screen), nullptr);
    for (const auto& [path, value] : c.fields) Type(c.screen, path, value);
    // Rows for sub-screens without a Terms control, such as Login, have to leave tickTerms false.
    if (c.tickTerms) Press(c.screen, "Terms");
    const size_t before = http.sent().size();
    Press(c.screen, "Submit");
    if (std::string(c.message).empty()) {
        EXPECT_EQ(SentTo(c.sentTo).size(), 1u) << c.name;
        EXPECT_EQ(menu.loadingShown, 1) << c.name;
    } else {
        // Exactly one message shows that checking stops at the first failure. In "name checked
        // before e-mail" both the name "1" and the address "x" are bad, yet just the name is
        // reported.
        ASSERT_EQ(menu.messages.size(), 1u) << c.name;
        EXPECT_EQ(menu.messages[0].text, c.message) << c.name;
        EXPECT_EQ(menu.messages[0].okText, "OK");
        EXPECT_EQ(http.sent().size(), before) << c.name;
        EXPECT_EQ(menu.loadingShown, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AllSubScreens, RegistrationChecks,
    ::testing::Values(
        CheckCase{"sign-up passes", RS::Registration, kGoodSignUp, true, "", "/signUp"},
        CheckCase{"name with a space", RS::Registration, With(kGoodSignUp, "Bg/UserName", "Neha K"), true,
                  "Please enter user name", ""},
        CheckCase{"empty name", RS::Registration, With(kGoodSignUp, "Bg/UserName", ""), true, "Please enter user name", ""},
        CheckCase{"bad e-mail", RS::Registration, With(kGoodSignUp, "Bg/Emailid", "neha@"), true,
                  "Please enter valid email address", ""},
        CheckCase{"nine digits", RS::Registration, With(kGoodSignUp, "Bg/MobileNo", "900000000"), true,
                  "Mobile no should contains 10 numbers", ""},
        CheckCase{"short password", RS::Registration, With(kGoodSignUp, "Bg/Password", "ab"), true,
                  "Password must contains atleast 3 characters", ""},
        CheckCase{"terms not ticked", RS::Registration, kGoodSignUp, false,
                  "Please accept terms & condtions to continue", ""},
        CheckCase{"name checked before e-mail", RS::Registration,
                  With(With(kGoodSignUp, "Bg/UserName", "1"), "Bg/Emailid", "x"), true, "Please enter user name", ""},
        CheckCase{"otp sign-in passes", RS::OTP_Login, {{"Bg/MobileNo", "9000000001"}}, true, "", "/signUp"},
        CheckCase{"otp sign-in letters", RS::OTP_Login, {{"Bg/MobileNo", "90000abcde"}}, true,
                  "Mobile no should contains 10 numbers", ""},
        CheckCase{"otp sign-in terms", RS::OTP_Login, {{"Bg/MobileNo", "9000000001"}}, false,
                  "Please accept terms & condtions to continue", ""},
        CheckCase{"login passes", RS::Login, {{"Bg/Mobile", "9000000001"}, {"Bg/Password", "abc"}}, false, "", "/login"},
        CheckCase{"login bad number", RS::Login, {{"Bg/Mobile", "12345"}, {"Bg/Password", "abc"}}, false,
                  "Please enter valid mobile no", ""},
        CheckCase{"login short password", RS::Login, {{"Bg/Mobile", "9000000001"}, {"Bg/Password", "a"}}, false,
                  "Password must contains atleast 3 characters", ""},
        CheckCase{"otp passes", RS::OTP_Verification, {{"Otp", "1234"}}, false, "", "/OtpVerifyOnce"},
        CheckCase{"otp empty", RS::OTP_Verification, {{"Otp", ""}}, false, "Please enter valid OTP", ""},
        CheckCase{"change number passes", RS::ChangeMobile, {{"Mobile", "9000000002"}}, false, "", "/updateProfile"},
        CheckCase{"change number bad", RS::ChangeMobile, {{"Mobile", "900"}}, false, "Please enter valid mobile number.", ""},
        CheckCase{"forgot passes", RS::ForgotPassword, {{"Emailid", "9000000001"}}, false, "", "/forgotPassword"},
        CheckCase{"forgot bad", RS::ForgotPassword, {{"Emailid", "a@b.cd"}}, false, "Please enter valid mobile number.", ""},
        CheckCase{"enter number bad", RS::EnterMobileScreen, {{"Mobile", ""}}, false, "Please enter valid mobile number.",
                  ""}),
    CaseName());

using RegistrationBodies = RegistrationFixture;

TEST_F(RegistrationBodies, SignUpSendsEveryMemberInOrderWithTheDevice) {
    SetOnlyOtp(false);
    Show(RS::Registration);
    Type(RS::Registration, "Bg/UserName", "Neha");
    Type(RS::Registration, "Bg/Emailid", "neha@example.test");
    Type(RS::Registration, "Bg/MobileNo", "9000000001");
    Type(RS::Registration, "Bg/Password", "abc");
    Type(RS::Registration, "Bg/Refer", "");
    Press(RS::Registration, "Terms");
    Press(RS::Registration, "Submit");
    // The comparison is on raw text, so a reordered member fails as well as a missing one. The
    // referral and socialId are sent as empty strings, not left out.
    EXPECT_EQ(LastBodyTo("/signUp"),
              R"({"userName":"Neha","email":"neha@example.test","mobile":"9000000001","referalCode":"",)"
              R"("country_name":"India","password":"abc","socialId":"","registrationType":"custom",)"
              R"("deviceId":"0123456789abcdef0123456789abcdef","deviceName":"headless","deviceOs":"Headless 1.0 x86_64",)"
              R"("deviceRam":"4096","deviceModel":"headless","deviceProcessor":"Virtual CPU"})");
    // No answer for /signUp is set up, so these values were put into the record by the submit
    // itself.
    EXPECT_EQ(Account().userName, "Neha");
    EXPECT_EQ(Account().password, "abc");
    EXPECT_EQ(Account().loginType, LoginType::custom);
}

// The request and the record part ways here: the request names a guest, while the record takes the
// mobile number as user name and password.
TEST_F(RegistrationBodies, OtpSignInMakesAGuestNameAndUsesTheNumberAsTheAccount) {
    Show(RS::OTP_Login);
    Type(RS::OTP_Login, "Bg/MobileNo", "9000000001");
    Type(RS::OTP_Login, "Bg/Refer", "FRIEND1");
    Press(RS::OTP_Login, "Terms");
    Press(RS::OTP_Login, "Submit");
    auto bodies = SentTo("/signUp");
    ASSERT_EQ(bodies.size(), 1u);
    const std::string guest = bodies[0]["userName"].get<std::string>();
    // rfind with position 0 is a prefix test. "Guest" has five letters, so substr(5) leaves the
    // digits: "Guest417" gives 417, which must lie from 1 to 99998.
    ASSERT_EQ(guest.rfind("Guest", 0), 0u);
    const int number = std::stoi(guest.substr(5));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 99998);
    EXPECT_EQ(bodies[0]["email"], "9000000001" + GameConstant::OTP_EMAIL_SUFFIX());
    EXPECT_EQ(bodies[0]["referalCode"], "FRIEND1");
    EXPECT_EQ(Account().userName, "9000000001");
    EXPECT_EQ(Account().password, "9000000001");
    EXPECT_EQ(Account().emailId, "9000000001" + GameConstant::OTP_EMAIL_SUFFIX());
}

// Quotes, backslashes, control characters and other scripts reach the server as typed and never
// change the shape of the body.
TEST_F(RegistrationBodies, TypedTextNeverChangesTheShapeOfARequest) {
    SetOnlyOtp(false);
    Show(RS::Login);
    // Pasted into the body unescaped, the first quote would end the password and the rest would
    // bring a second LoginType of facebook. The backslash, newline, control byte and non-ASCII
    // bytes need escaping as well.
    const std::string hostile = "a\",\"LoginType\":\"facebook\\\n\x01 \xE0\xA4\x85\xF0\x9F\x8E\xB2";
    Type(RS::Login, "Bg/Mobile", "9000000001");
    Type(RS::Login, "Bg/Password", hostile);
    Press(RS::Login, "Submit");
    const std::string raw = LastBodyTo("/login");
    // unsigned char matters: where plain char is signed, bytes from 0x80 up are negative and would
    // slip under the limit.
    for (unsigned char ch : raw) EXPECT_LT(ch, 0x80) << "the body travels as ASCII";
    auto parsed = ParseJson(raw);
    ASSERT_TRUE(parsed);
    // The four are email, password, LoginType and deviceId; a fifth would mean that typed text
    // became a member.
    ASSERT_EQ(parsed->size(), 4u);
    EXPECT_EQ((*parsed)["password"], hostile);
    EXPECT_EQ((*parsed)["LoginType"], "custom");
}

// No answer to /updateProfile is set up, so the number found after reopening the store was saved
// when the request went out.
TEST_F(RegistrationBodies, ChangeOfNumberSavesTheNumberBeforeTheAnswer) {
    Account().userId = "u1";
    Account().userName = "Neha";
    Account().emailId = "neha@example.test";
    Account().mobileNo = "9000000001";
    Show(RS::ChangeMobile);
    Type(RS::ChangeMobile, "Mobile", "9000000002");
    Press(RS::ChangeMobile, "Submit");
    EXPECT_EQ(LastBodyTo("/updateProfile"),
              R"({"userId":"u1","name":"Neha","email":"neha@example.test","mobile":"9000000002","country_name":"India"})");
    ReopenStore();
    auto stored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->mobileNo, "9000000002");
}

TEST_F(RegistrationBodies, OtpOnlySignInKeepsTheCodeAsThePasswordEvenWhenEmpty) {
    Account().mobileNo = "9000000001";
    Account().password = "old";
    Show(RS::OTP_Verification);
    Type(RS::OTP_Verification, "Otp", "");
    Press(RS::OTP_Verification, "Submit");
    // An empty code is refused by the field check, yet the password has already changed from
    // "old": it is taken over whether or not the check passes.
    EXPECT_EQ(Account().password, "");
    Type(RS::OTP_Verification, "Otp", "4321");
    Press(RS::OTP_Verification, "Submit");
    EXPECT_EQ(LastBodyTo("/OtpVerifyOnce"), R"({"mobile":"9000000001","otp":"4321"})");
    EXPECT_EQ(Account().password, "4321");
}

TEST_F(RegistrationBodies, WithPasswordsTheCodeIsCheckedWithoutTouchingThePassword) {
    SetOnlyOtp(false);
    Account().mobileNo = "9000000001";
    Account().password = "abc";
    Show(RS::OTP_Verification);
    Type(RS::OTP_Verification, "Otp", "4321");
    Press(RS::OTP_Verification, "Submit");
    // Both addresses begin alike, so the second count makes certain that the one-time request
    // wasn't sent as well.
    EXPECT_EQ(SentTo("/OtpVerify").size(), 1u);
    EXPECT_EQ(SentTo("/OtpVerifyOnce").size(), 0u);
    EXPECT_EQ(Account().password, "abc");
}

}  // namespace
}  // namespace zentari
