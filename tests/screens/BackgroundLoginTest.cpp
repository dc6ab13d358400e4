/*
 * Tests the login that runs in the background when the main menu starts with a stored account or
 * comes back after a match. Prepared answers, keyed by request path, are given to the login, or a
 * test replies to an open request by hand. The results are read from the account in the session,
 * the copy stored on the device, and the screens and messages shown. Other tests follow what comes
 * next: taking over the device, contacting support, or waiting for the network. Delays are played
 * out on the host's clock, so the waiting times are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>

#include "StartupFixture.h"
#include "support/CaseName.h"
#include "session/GameConstant.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

class BackgroundLoginTest : public StartupFixture {};

// The fields from message onwards describe the state after the answer was handled. The account
// starts as "Asha" with 100 coins, 80 in the main wallet and 20 in the winning wallet, verified
// and without KYC approval, so a row that repeats these values says that the answer left the
// account alone.
struct LoginAnswerCase {
    const char* name;
    const char* answer;
    bool onlyOtp;
    // expected
    const char* message;  // "" for none
    bool dual;
    const char* subScreen;  // "" for none
    const char* userName;
    const char* coins;
    const char* mainWallet;
    const char* winWallet;
    bool verified;
    bool kyc;
};

// An accepted login overwrites balances even where the answer omits them: without any, coins
// become "0" and both wallets "000", while a missing name keeps "Asha". The user id may come as
// text or as a number. For a refusal, a reason under "response" wins over "message", and the
// reason's text decides between the take-over question, the verification screen, the blocked
// notice and the general failure. An empty reason or an answer that is not JSON shows nothing and
// changes nothing.
const LoginAnswerCase kLoginAnswerCases[] = {
    {"accepted with balances",
     R"({"status":1,"result":{"userId":"77","userName":"Asha K","mainWallet":"120.50","winWallet":"30",)"
     R"("availableBalance":"150.50","kycStatus":"Verified","mobile":"9876543210"}})",
     true, "", false, "", "Asha K", "150.50", "120.50", "30", true, true},
    {"accepted without winWallet or name",
     R"({"status":1,"result":{"userId":77,"mainWallet":"64","availableBalance":"64","kycStatus":"Pending"}})",
     true, "", false, "", "Asha", "64", "64", "000", true, false},
    {"accepted without balances", R"({"status":1,"result":{"userId":"77"}})", true, "", false, "", "Asha", "0",
     "000", "000", true, false},
    {"device id not matched", R"({"status":0,"message":"Device Id not matched"})", true,
     MainMenuStartup::MSG_TAKE_OVER.data(), true, "", "Asha", "100", "80", "20", true, false},
    {"not verified, reason under response",
     R"({"status":0,"message":"ignored","response":"User Not Verified"})", true, "", false, "OTP_Verification",
     "Asha", "100", "80", "20", false, false},
    {"blocked", R"({"status":0,"message":"User is blocked by admin."})", true,
     "User is blocked by admin. Please contact us to unblock your account", false, "", "Asha", "100", "80", "20",
     true, false},
    {"empty reason", R"({"status":0,"message":""})", true, "", false, "", "Asha", "100", "80", "20", true, false},
    {"success 1 is not a login acceptance", R"({"success":1,"message":""})", true, "", false, "", "Asha", "100",
     "80", "20", true, false},
    {"refused, OTP sign-in", R"({"status":0,"message":"Incorrect password"})", true,
     "Authorization failed Incorrect password please login again to continue.", false, "OTP_Login", "Asha",
     "100", "80", "20", true, false},
    {"refused, password sign-in", R"({"status":0,"message":"Incorrect password"})", false,
     "Authorization failed Incorrect password please login again to continue.", false, "Login", "Asha", "100",
     "80", "20", true, false},
    {"not JSON", "<html>busy</html>", true, "", false, "", "Asha", "100", "80", "20", true, false},
};

class LoginAnswerTest : public BackgroundLoginTest, public ::testing::WithParamInterface<LoginAnswerCase> {};

TEST_P(LoginAnswerTest, LoginAnswerDecidesTheAccountAndWhatIsShown) {
    const LoginAnswerCase& c = GetParam();
    // Prepared before the start, because StartSignedIn already sends the login.
    answers = {{"/login", c.answer}};
    StartSignedIn();
    // Set while the answer is still pending. For a refused login it decides which sub screen
    // opens: OTP_Login when true, Login when false.
    session->onlyOTPLogin = c.onlyOtp;
    EXPECT_TRUE(menu()->IsScreenActive(K::FetchingData));
    host.Advance(0.6);

    EXPECT_FALSE(menu()->IsScreenActive(K::FetchingData));
    EXPECT_EQ(MessageText(), c.message);
    if (*c.message) {
        ASSERT_NE(MessageScript::instance, nullptr);
        // A message with two buttons is not a single pop-up, hence the negation. The take-over
        // question is the one row that expects both buttons.
        EXPECT_EQ(!MessageScript::instance->IsSinglePopUpShowing(), c.dual);
    }
    // No sub screen opened is read as "", so rows without one compare equal; otherwise the last
    // one opened counts.
    EXPECT_EQ(subScreens.empty() ? "" : subScreens.back(), c.subScreen);
    const PlayerPersonalDetails& account = Account();
    EXPECT_EQ(account.userId, "77");
    EXPECT_EQ(account.userName, c.userName);
    EXPECT_EQ(account.coins, c.coins);
    EXPECT_EQ(account.mainWallet, c.mainWallet);
    EXPECT_EQ(account.winWallet, c.winWallet);
    EXPECT_EQ(account.isMobileVerified, c.verified);
    EXPECT_EQ(account.isKycApproved, c.kyc);
    // What an accepted login wrote is on the device; a refusal leaves the stored account as it was.
    auto stored = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->coins, c.coins);
    // None of the answers carries a password, so saving the account after an accepted login has to
    // keep the one already stored.
    EXPECT_EQ(stored->password, "pw-123");
}

INSTANTIATE_TEST_SUITE_P(Answers, LoginAnswerTest, ::testing::ValuesIn(kLoginAnswerCases), CaseName());

TEST_F(BackgroundLoginTest, AcceptedLoginRefreshesTheHubText) {
    answers = {{"/login", R"({"status":1,"result":{"userId":"77","availableBalance":"321.75"}})"}};
    StartSignedIn();
    host.Advance(0.1);
    // Read from the label on the screen and not from the account, so a login that updated the data
    // without refreshing the hub would fail here.
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Balance/Amount"), "321.75");
}

struct LoginBodyCase {
    const char* name;
    LoginType type;
    const char* email;
    const char* typeName;
};

// The body key is "email" for both kinds of account, but its value differs: a custom account sends
// its mobile number and a facebook account its social id.
const LoginBodyCase kLoginBodyCases[] = {
    {"mobile account", LoginType::custom, "9876543210", "custom"},
    {"facebook account", LoginType::facebook, "fb-991", "facebook"},
};

class LoginBodyTest : public BackgroundLoginTest, public ::testing::WithParamInterface<LoginBodyCase> {};

TEST_P(LoginBodyTest, LoginBodyNamesTheAccountByItsSignInName) {
    const LoginBodyCase& c = GetParam();
    PlayerPersonalDetails account = StoredAccount();
    // Both rows get a social id, so the mobile row also shows that a custom account does not send
    // it.
    account.socialId = "fb-991";
    account.loginType = c.type;
    StartSignedIn(account);
    const auto bodies = SentTo("/login");
    ASSERT_FALSE(bodies.empty());
    // The comparison is on the whole text, so it also fixes the order of the keys and rules out
    // extra ones.
    EXPECT_EQ(LastBodyTo("/login"), std::string(R"({"email":")") + c.email +
                                    R"(","password":"pw-123","LoginType":")" + c.typeName +
                                    R"(","deviceId":")" + device.deviceId + R"("})");
    const auto progress = SentTo("/getplayerProgress");
    // Each login is accompanied by one progress request, so the two counts have to match.
    ASSERT_EQ(progress.size(), bodies.size());
    EXPECT_EQ(progress.back().dump(), R"({"userId":"77"})");
}

INSTANTIATE_TEST_SUITE_P(Accounts, LoginBodyTest, ::testing::ValuesIn(kLoginBodyCases), CaseName());

TEST_F(BackgroundLoginTest, SignedOutStartSendsNoLogin) {
    StartAtHub();
    EXPECT_TRUE(SentTo("/login").empty());
    EXPECT_TRUE(SentTo("/getplayerProgress").empty());
    EXPECT_FALSE(menu()->IsScreenActive(K::FetchingData));
}

TEST_F(BackgroundLoginTest, TakingOverTheDeviceSendsTheDeviceUpdateAndAppliesItsAnswer) {
    answers = {{"/login", R"({"status":0,"message":"Device Id not matched"})"}};
    StartSignedIn();
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(Label(MessageScript::instance->yesButtonText), "Yes");
    EXPECT_EQ(Label(MessageScript::instance->noButtonText), "No");

    MessageScript::instance->OnClickOnYes();
    // One frame is enough to send the request and raise the loading screen. No answer is prepared
    // for this path, so the request stays open until the reply below.
    host.StepFrame();
    EXPECT_TRUE(menu()->IsScreenActive(K::LoadingScreen));
    const auto bodies = SentTo("/updateDevice");
    ASSERT_EQ(bodies.size(), 1u);
    // value() yields the given default when the key is absent, so a missing field shows up as a
    // failed comparison and not as an exception.
    EXPECT_EQ(bodies[0].value("email", ""), "9876543210");
    EXPECT_EQ(bodies[0].value("password", ""), "pw-123");
    EXPECT_EQ(bodies[0].value("deviceId", ""), device.deviceId);
    EXPECT_EQ(bodies[0].value("deviceName", ""), device.deviceName);

    const HttpRequestId id = OpenRequestTo("/updateDevice");
    // An id of 0 is taken as no open request, in which case the reply below would have nothing to
    // answer.
    ASSERT_NE(id, 0u);
    http.Reply(id, 200,
               R"({"message":"Device Id updated successfully","result":{"userId":"77","userName":"Asha R",)"
               R"("availableBalance":"55"}})");
    host.Advance(0.1);
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    EXPECT_EQ(Account().userName, "Asha R");
    EXPECT_EQ(Account().coins, "55");
    EXPECT_EQ(PlayerPrefsData::GetPlayerPersonalDetails()->coins, "55");
}

struct DeviceUpdateCase {
    const char* name;
    const char* answer;
    const char* message;
    const char* coins;
};

// Acceptance is told by the message text: the accepted answers here and in the test above carry no
// status at all. The text alone does not change the account, though; without a result holding a
// user id the coins stay at 100. An answer without a message gets a text of its own, while an
// empty answer closes the loading screen and shows nothing.
const DeviceUpdateCase kDeviceUpdateCases[] = {
    {"refused", R"({"message":"Try later"})", "Try later", "100"},
    {"no message", R"({"status":0})", "Server response not found.", "100"},
    {"accepted without user id", R"({"message":"Device Id updated successfully"})", "", "100"},
    {"empty answer", "", "", "100"},
};

class DeviceUpdateTest : public BackgroundLoginTest, public ::testing::WithParamInterface<DeviceUpdateCase> {};

TEST_P(DeviceUpdateTest, DeviceUpdateAnswers) {
    const DeviceUpdateCase& c = GetParam();
    answers = {{"/login", R"({"status":0,"message":"Device Id not matched"})"}};
    StartSignedIn();
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    MessageScript::instance->OnClickOnYes();
    host.Advance(0.6);  // the question has closed
    const HttpRequestId id = OpenRequestTo("/updateDevice");
    ASSERT_NE(id, 0u);
    http.Reply(id, 200, c.answer);
    host.Advance(0.1);
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(Account().userId, "77");
    EXPECT_EQ(Account().coins, c.coins);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeviceUpdateTest, ::testing::ValuesIn(kDeviceUpdateCases), CaseName());

TEST_F(BackgroundLoginTest, ContactUsOpensTheWebsiteAndClosesTheAppASecondLater) {
    answers = {{"/login", R"({"status":0,"message":"User is blocked by admin"})"}};
    StartSignedIn();
    host.Advance(0.6);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(Label(MessageScript::instance->okButtonText), "Contact Us");
    MessageScript::instance->OnClickOnOk();
    // The two waits lie on either side of the one-second mark: at 0.9 s the page is open and no
    // quit was requested, at 1.1 s the quit has been requested once.
    host.Advance(0.9);
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], GameConstant::GAME_PORTAL_URL());
    EXPECT_EQ(device.quitRequests, 0);
    host.Advance(0.2);
    EXPECT_EQ(device.quitRequests, 1);
}

TEST_F(BackgroundLoginTest, UpdateCoinsOnlyRunsTheActionInsteadOfShowingTheHub) {
    StartSignedIn();
    host.Advance(0.6);
    // Leaves the hub first, so that a login which brought the hub back would be noticed at the
    // end.
    menu()->ShowScreen(K::Wallet);
    host.Advance(0.6);
    ASSERT_TRUE(menu()->IsScreenActive(K::Wallet));

    answers = {{"/login", R"({"status":1,"result":{"userId":"77","availableBalance":"999"}})"}};
    int ran = 0;
    // With true as first argument the answer still updates the account, but the action runs in
    // place of the switch to the hub, so the wallet stays in front.
    MainMenuStartup::instance->FetchUserData(true, [&ran] { ++ran; });
    host.Advance(0.6);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Account().coins, "999");
    EXPECT_TRUE(menu()->IsScreenActive(K::Wallet));
    EXPECT_FALSE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(BackgroundLoginTest, NoNetworkShowsTheErrorAndTheWatchResendsTheLoginWhenItReturns) {
    reachability.SetOverride(false);
    StartSignedIn();
    EXPECT_TRUE(menu()->IsScreenActive(K::FetchingData));
    // The checks lie closely around each deadline. The recheck at 2 s falls between 1.9 s and 2.1
    // s and starts the watch; the watch tick at 6 s later falls between 5.9 s and 6.15 s.
    host.Advance(1.9);
    EXPECT_EQ(MessageText(), "");
    host.Advance(0.2);  // the pipeline's 2 s recheck fails
    EXPECT_EQ(MessageText(), std::string(WebServices::NO_INTERNET));
    EXPECT_FALSE(menu()->IsScreenActive(K::FetchingData));
    EXPECT_TRUE(MainMenuStartup::instance->isCheckingNetworkConnection);
    // Dismisses the error, so what follows depends on the watch and not on the player pressing
    // anything.
    MessageScript::instance->OnClickOnOk();

    // Ticks while the network stays off change nothing.
    host.Advance(2.5);  // watch tick at 2 s
    EXPECT_TRUE(SentTo("/login").empty());
    EXPECT_TRUE(MainMenuStartup::instance->isCheckingNetworkConnection);

    // Back at 4.6 s; the next tick (4 s after the watch began) sends the login.
    answers = {{"/login", R"({"status":1,"result":{"userId":"77","availableBalance":"42"}})"}};
    reachability.SetOverride(true);
    host.Advance(1.3);
    EXPECT_TRUE(SentTo("/login").empty());
    host.Advance(0.25);
    EXPECT_EQ(SentTo("/login").size(), 1u);
    EXPECT_FALSE(MainMenuStartup::instance->isCheckingNetworkConnection);
    host.Advance(0.1);
    EXPECT_EQ(Account().coins, "42");

    // The watch ended with that login.
    host.Advance(6);
    // Six seconds span three periods of a watch still running, and with the network on its ticks
    // would have sent further logins.
    EXPECT_EQ(SentTo("/login").size(), 1u);
}

TEST_F(BackgroundLoginTest, ASecondNoNetworkErrorDoesNotStartASecondWatch) {
    StartSignedIn();
    host.Advance(0.1);
    reachability.SetOverride(false);
    MainMenuStartup::instance->CheckNetworkConnection();
    // The first call has a watch running already, so this one must leave it alone. Two watches
    // would each send a login at their tick and the count below would rise by 2.
    MainMenuStartup::instance->CheckNetworkConnection();
    reachability.SetOverride(true);
    // The start sent a login of its own, so the difference is checked. 2.05 s holds a single tick
    // of the 2 s watch.
    const size_t before = SentTo("/login").size();
    host.Advance(2.05);
    EXPECT_EQ(SentTo("/login").size(), before + 1);
}

TEST_F(BackgroundLoginTest, AnswerAfterTheMenuIsGoneIsDropped) {
    StartSignedIn();  // the login stays open
    // The id is kept for the late reply; front() relies on the login being the first request of
    // the start.
    const HttpRequestId loginId = http.sent().front().id;
    session->LoadScene(GameScenes::InGame);
    host.Advance(1.2);  // the main menu is destroyed
    EXPECT_EQ(MainMenuStartup::instance, nullptr);
    // The reply arrives when its receiver has been destroyed. It must be dropped without touching
    // the account, whose 100 coins stay in place of the 5 offered.
    http.Reply(loginId, 200, R"({"status":1,"result":{"userId":"77","availableBalance":"5"}})");
    host.Advance(0.1);
    EXPECT_EQ(Account().coins, "100");
}

TEST_F(BackgroundLoginTest, ReturnFromAMatchRunsTheBackgroundLoginAndTheHubShowsTheNewBalance) {
    StartAtHub();
    SignIn("100");
    session->LoadScene(GameScenes::InGame);
    host.Advance(1.2);
    // The old menu has to be gone, so that the return builds a new one and runs its startup again.
    ASSERT_EQ(menu(), nullptr);

    answers = {{"/login", R"({"status":1,"result":{"userId":"77","mainWallet":"150","winWallet":"25",)"
                          R"("availableBalance":"175"}})"}};
    session->LoadScene(GameScenes::MainMenu);
    host.StepFrame();
    host.StepFrame();
    ASSERT_NE(menu(), nullptr);
    // The first start was signed out and sent no login, so this one request comes from the return
    // to the menu.
    EXPECT_EQ(SentTo("/login").size(), 1u);
    host.Advance(0.6);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
    EXPECT_FALSE(menu()->IsScreenActive(K::FetchingData));
    EXPECT_EQ(TextAt(K::MainMenu, "TopBar/Balance/Amount"), "175");
    EXPECT_EQ(Account().winWallet, "25");
}

}  // namespace
}  // namespace zentari
