// Moving between the sub-screens: the back and link buttons, the terms tick, the button lock,
// the mobile-number prompt and the Facebook sign-up.
#include <gtest/gtest.h>

#include "RegistrationFixture.h"
#include "accounts/FacebookHandller.h"
#include "platform/Templates.h"
#include "platform/device/HeadlessFacebook.h"
#include "session/PlayerPrefsData.h"

namespace zentari {
namespace {

using RS = RegistrationScreens;

using RegistrationFlow = RegistrationFixture;

TEST_F(RegistrationFlow, EveryTemplateLoadsWithItsControlsAndFields) {
    ASSERT_FALSE(Templates::instance->Preload(std::string(RegistrationManager::SCREEN_TEMPLATE)));
    // The other tests look controls up by these paths, where Terms/Active is a child of Terms. A
    // node renamed in the template shows up here by name.
    const std::vector<std::pair<RS, std::vector<std::string>>> expected = {
        {RS::Registration, {"Back", "Facebook", "Google", "Submit", "Login", "Terms", "Terms/Active", "Bg/UserName",
                            "Bg/Emailid", "Bg/MobileNo", "Bg/Password", "Bg/Refer"}},
        {RS::Login, {"Back", "Facebook", "Google", "Submit", "ForgotPassword", "Register", "Bg/Mobile", "Bg/Password"}},
        {RS::OTP_Verification, {"Back", "Resend", "Submit", "ChangeEmailId", "Login", "Otp"}},
        {RS::ChangeMobile, {"Back", "Submit", "Mobile"}},
        {RS::ForgotPassword, {"Back", "Submit", "Emailid"}},
        {RS::EnterMobileScreen, {"Back", "Submit", "Mobile"}},
        {RS::OTP_Login, {"Back", "Facebook", "Google", "Submit", "Login", "Terms", "Terms/Active", "Bg/MobileNo",
                         "Bg/Password", "Bg/Refer"}},
    };
    // Needed for the OTP_Verification round, which without a number would come up as
    // EnterMobileScreen.
    Account().mobileNo = "9000000001";
    for (const auto& [kind, paths] : expected) {
        // Asked for anew in each round, because showing the next kind replaces the previous screen
        // and its nodes.
        Node* screen = Show(kind);
        ASSERT_NE(screen, nullptr) << RegistrationScreenName(kind);
        for (const auto& path : paths) EXPECT_NE(screen->Find(path), nullptr) << RegistrationScreenName(kind) << " " << path;
        EXPECT_EQ(Shown(), kind);
    }
}

// One press: from is shown in the given mode, then control is pressed. onlyOtp decides the target
// of some rows: Register on Login leads to OTP_Login when it is true and to Registration when it
// is false.
struct NavCase {
    RS from;
    const char* control;
    bool onlyOtp;
    std::optional<RS> to;  // nullopt: the hub
};

TEST_F(RegistrationFlow, ButtonsLeadToTheirSubScreens) {
    const NavCase cases[] = {
        {RS::OTP_Verification, "Back", true, RS::OTP_Login},
        {RS::OTP_Verification, "Back", false, RS::Registration},
        {RS::EnterMobileScreen, "Back", true, RS::OTP_Login},
        {RS::ChangeMobile, "Back", true, RS::Login},
        {RS::ForgotPassword, "Back", false, RS::Login},
        {RS::Registration, "Back", false, std::nullopt},
        {RS::Login, "Back", false, std::nullopt},
        {RS::OTP_Login, "Back", true, std::nullopt},
        {RS::Login, "Register", true, RS::OTP_Login},
        {RS::Login, "Register", false, RS::Registration},
        {RS::Registration, "Login", false, RS::Login},
        {RS::OTP_Verification, "Login", true, RS::OTP_Login},
        {RS::Login, "ForgotPassword", false, RS::ForgotPassword},
        {RS::OTP_Verification, "ChangeEmailId", true, RS::ChangeMobile},
    };
    Account().mobileNo = "9000000001";
    for (const NavCase& c : cases) {
        SetOnlyOtp(c.onlyOtp);
        // The counter runs on through the rows, so each row compares with its own start. A row
        // that leads to a sub-screen must leave it unchanged.
        const int hubBefore = menu.hubShown;
        ASSERT_NE(Show(c.from), nullptr);
        Press(c.from, c.control);
        const std::string label = std::string(RegistrationScreenName(c.from)) + "/" + c.control;
        if (c.to) {
            EXPECT_EQ(Shown(), c.to) << label;
            EXPECT_EQ(menu.hubShown, hubBefore) << label;
        } else {
            EXPECT_EQ(menu.hubShown, hubBefore + 1) << label;
        }
    }
}

TEST_F(RegistrationFlow, ShowingAKindThatIsOpenKeepsItAndAnotherReplacesItAfterTheDelay) {
    Node* first = Show(RS::OTP_Login);
    manager->ShowScreen(RS::OTP_Login);
    host.StepFrame();
    // Comparing pointers tells a kept screen from a rebuilt one of the same kind, which Shown()
    // couldn't.
    EXPECT_EQ(manager->GetSubScreen(RS::OTP_Login), first);

    manager->ShowScreen(RS::Login);
    // Until the delay is over there is no sub-screen at all. The two steps add up to 0.25 s, just
    // past the 0.2 s.
    host.Advance(0.1);
    EXPECT_EQ(manager->GetSubScreen(RS::Login), nullptr) << "the new one comes 0.2 s later";
    EXPECT_EQ(manager->GetSubScreen(RS::OTP_Login), nullptr) << "the old one went at once";
    host.Advance(0.15);
    EXPECT_EQ(Shown(), RS::Login);
}

// The mark has its own button, which undoes the tick, so the second tap goes to the mark and not
// to Terms. The 0.6 s waits outlast the button lock; a quicker second tap would be ignored.
TEST_F(RegistrationFlow, TermsTickOnOtpSignInTogglesItsOwnMarkByTaps) {
    Node* screen = Show(RS::OTP_Login);
    Node* mark = screen->Find("Terms/Active");
    ASSERT_FALSE(mark->ActiveSelf());
    host.TapNode(*screen->Find("Terms"));
    host.Advance(0.6);
    EXPECT_TRUE(mark->ActiveSelf());
    host.TapNode(*mark);
    host.Advance(0.6);
    EXPECT_FALSE(mark->ActiveSelf());
}

TEST_F(RegistrationFlow, SecondPressWithinTheLockIsIgnoredButStillClicks) {
    Node* screen = Show(RS::OTP_Login);
    Node* terms = screen->Find("Terms");
    // Earlier sounds are dropped so that the count is exactly the two presses, the ignored one
    // included.
    host.Sounds().ClearRecord();
    // Calling the listeners directly leaves no time between the presses, so the second is sure to
    // fall in the lock.
    terms->button->listener("acceptTerms");
    screen->Find("Terms/Active")->button->listener("deSelectTerms");
    EXPECT_TRUE(screen->Find("Terms/Active")->ActiveSelf()) << "the second press fell in the lock";
    EXPECT_EQ(host.Sounds().CountOf("Click"), 2u);
    host.Advance(0.55);
    screen->Find("Terms/Active")->button->listener("deSelectTerms");
    EXPECT_FALSE(screen->Find("Terms/Active")->ActiveSelf());
}

// An empty number diverts the request for the code screen to the prompt. Submitting there saves
// the number and returns to the code screen without asking the server for a code; that is left to
// Resend.
TEST_F(RegistrationFlow, VerificationWithoutANumberAsksForItSavesItAndSendsNoCode) {
    Account().mobileNo.clear();
    Show(RS::OTP_Verification);
    ASSERT_EQ(Shown(), RS::EnterMobileScreen);
    Type(RS::EnterMobileScreen, "Mobile", "9000000003");
    Press(RS::EnterMobileScreen, "Submit");
    EXPECT_EQ(Shown(), RS::OTP_Verification);
    EXPECT_TRUE(http.sent().empty());
    ReopenStore();
    EXPECT_EQ(PlayerPrefsData::GetPlayerPersonalDetails()->mobileNo, "9000000003");
}

TEST_F(RegistrationFlow, ResendAsksForANewCodeForTheRecordsNumber) {
    Account().mobileNo = "9000000001";
    Show(RS::OTP_Verification);
    Press(RS::OTP_Verification, "Resend");
    EXPECT_EQ(LastBodyTo("/resendOtp"), R"({"mobile":"9000000001"})");
    // A resend the player asks for shows the overlay, unlike the one that follows an answer by
    // itself.
    EXPECT_EQ(menu.loadingShown, 1);
}

// A code pending for an earlier number must not pass for one sent to a new number: the screen
// names the number, and "Change number" beside it leads to a code for the new one.
TEST_F(RegistrationFlow, CodeScreenNamesTheNumberAndFollowsAChangeOfNumber) {
    Account().mobileNo = "9000000001";
    Account().userId = "u7";
    Node* screen = Show(RS::OTP_Verification);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Find("Number")->text->content, "9000000001");
    EXPECT_EQ(screen->Find("ChangeEmailId")->text->content, "Change number");

    // Submit starts a chain: the answer to /updateProfile triggers /resendOtp, and the answer to
    // that opens the code screen again. Both must be in place before the press.
    answers["/updateProfile"] = R"({"success":1,"message":"Profile updated successfully"})";
    answers["/resendOtp"] = R"({"success":1,"message":"OTP is sent on your mobile number, Please verify OTP"})";
    Press(RS::OTP_Verification, "ChangeEmailId");
    ASSERT_EQ(Shown(), RS::ChangeMobile);
    Type(RS::ChangeMobile, "Mobile", "9000000002");
    Press(RS::ChangeMobile, "Submit");
    host.Advance(1.0);
    ASSERT_EQ(Shown(), RS::OTP_Verification);
    // Looked up again, because screen pointed to the code screen that ChangeMobile replaced.
    EXPECT_EQ(manager->GetSubScreen(RS::OTP_Verification)->Find("Number")->text->content, "9000000002");
    EXPECT_EQ(LastBodyTo("/resendOtp"), R"({"mobile":"9000000002"})");
}

// The kit records logouts and graph queries and lets a test decide when they are answered. It is
// declared before handler, so of the two it is built first and destroyed last.
class FacebookFlow : public RegistrationFixture {
protected:
    HeadlessFacebook kit;
    FacebookHandller handler;
};

TEST_F(FacebookFlow, UnknownFacebookAccountAsksForANumberAndSignsUpWithIt) {
    // A session is left open on purpose, so that the press has something to log out of before it
    // starts a new login.
    kit.loggedIn = true;
    Show(RS::OTP_Login);
    Account().mobileNo = "9000000009";
    Press(RS::OTP_Login, "Facebook");
    EXPECT_EQ(kit.logouts, 1) << "a fresh network sign-in";
    EXPECT_EQ(Account().mobileNo, "");
    EXPECT_EQ(Account().loginType, LoginType::facebook);
    ASSERT_EQ(kit.PendingLogins(), 1u);
    kit.CompleteLogin({false, "", "token", "fb-77"});
    ASSERT_EQ(kit.graphQueries.size(), 1u);
    EXPECT_EQ(kit.graphQueries[0], (std::pair<std::string, std::string>{"me?,name", "GET"}));

    // Set before AnswerGraph, which sets off the /login. "Data not found" is what turns the
    // sign-in into a prompt for a number.
    answers["/login"] = R"({"status":0,"message":"Data not found"})";
    kit.AnswerGraph({"", R"({"id":"fb-77","name":"Ravi"})"});
    host.Advance(0.6);
    // The Facebook id serves as both email and password for the login.
    EXPECT_EQ(LastBodyTo("/login"),
              R"({"email":"fb-77","password":"fb-77","LoginType":"facebook","deviceId":"0123456789abcdef0123456789abcdef"})");
    ASSERT_EQ(Shown(), RS::EnterMobileScreen);

    Type(RS::EnterMobileScreen, "Mobile", "9000000010");
    Press(RS::EnterMobileScreen, "Submit");
    auto bodies = SentTo("/signUp");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["registrationType"], "facebook");
    // At sign-up the id moves to socialId and the email stays empty; the password is still the id.
    EXPECT_EQ(bodies[0]["email"], "");
    EXPECT_EQ(bodies[0]["mobile"], "9000000010");
    EXPECT_EQ(bodies[0]["socialId"], "fb-77");
    EXPECT_EQ(bodies[0]["password"], "fb-77");
    EXPECT_EQ(bodies[0]["userName"], "Ravi");
}

TEST_F(FacebookFlow, GraphAnswerAfterTheScreenClosedIsDropped) {
    kit.loggedIn = true;
    handler.Login();
    manager->GetNode().Destroy();
    host.StepFrame();
    // The fixture's pointer would otherwise refer to a destroyed object.
    manager = nullptr;
    EXPECT_EQ(RegistrationManager::instance, nullptr);
    // The query outlives the screen, so the answer arrives with no manager to act on it. It must
    // be dropped without a crash or a /login.
    kit.AnswerGraph({"", R"({"id":"fb-1","name":"A"})"});
    host.Advance(0.5);
    EXPECT_TRUE(http.sent().empty());
}

// In the answer table the same refusal shows its own text; with loginType facebook it becomes a
// question, the number is cleared and the Facebook session is ended.
TEST_F(FacebookFlow, IncorrectPasswordForFacebookOffersToRegister) {
    SetOnlyOtp(false);
    Account().loginType = LoginType::facebook;
    Account().mobileNo = "9000000001";
    kit.loggedIn = true;
    manager->OnServerResponseFound(RequestType::Login, R"({"status":0,"message":"Incorrect email or password"})", true,
                                   "");
    EXPECT_EQ(Account().mobileNo, "");
    EXPECT_EQ(kit.logouts, 1);
    ASSERT_EQ(menu.messages.size(), 1u);
    EXPECT_EQ(menu.messages[0].text, "Account not exist with this facebook account, Register with facebook?");
    menu.messages[0].yes();
    host.Advance(0.5);
    EXPECT_EQ(Shown(), RS::Registration);
}

// The sign-in form by keyboard alone: Tab takes the typing to the next field, Enter signs in.
TEST_F(RegistrationFlow, KeyboardMovesThroughTheSignInFormAndSubmitsIt) {
    Node* login = Show(RegistrationScreens::Login);
    ASSERT_NE(login, nullptr);
    Node* mobile = login->Find("Bg/Mobile");
    Node* password = login->Find("Bg/Password");
    ASSERT_TRUE(mobile && password);
    host.Advance(1.0);  // the screen has come in and the lock is off
    host.GetInput().Focus(mobile);
    host.TypeText("9000000001");
    // Tab has to move the typing as well as the focus: "abc" must land in the password and leave
    // the number as it was.
    host.PressKey(Key::Tab);
    EXPECT_EQ(host.GetInput().Focused(), password);
    host.TypeText("abc");
    EXPECT_EQ(mobile->input->content, "9000000001");
    EXPECT_EQ(password->input->content, "abc");
    host.PressKey(Key::Enter);
    host.Advance(0.6);
    const auto sent = SentTo("/login");
    ASSERT_EQ(sent.size(), 1u) << "Enter in the form signs in";
    EXPECT_EQ(sent[0]["email"], "9000000001");
    EXPECT_EQ(sent[0]["password"], "abc");
}

}  // namespace
}  // namespace zentari
