// The wallet screen: balances, the deposit form and payment page, the short withdraw form with its
// switches, the refresh answers, and the back steps.
#include <gtest/gtest.h>

#include "WalletFixture.h"
#include "session/GameConstant.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
using W = WalletScreens;

class WalletTest : public WalletFixture {};

// The answer leaves out winWallet and kycStatus on purpose: a missing balance falls back to its
// default, while a missing KYC status keeps the stored one. The login count leaves out those made
// before the wallet opened.
TEST_F(WalletTest, OpeningRefreshesOnceAndShowsTheServersBalances) {
    OpenWallet(W::Menu, KycAccount(),
               R"({"status":1,"result":{"userId":"77","mainWallet":"120.50","availableBalance":"120.50"}})");
    EXPECT_EQ(WalletLogins(), 1u);
    const std::string body = LastBodyTo("/login");
    // `rfind(text, 0) == 0` is a starts-with test. It stops at deviceId, whose value is not pinned
    // here.
    EXPECT_EQ(body.rfind(R"({"email":"9876543210","password":"pw-123","LoginType":"custom","deviceId":)", 0), 0u) << body;
    EXPECT_EQ(Label(Wallet().mainWallet), "120.50");
    // No winnings in the answer: the default ("000", not known), not the old value; shown as 0.
    EXPECT_EQ(Account().winWallet, "000");
    EXPECT_EQ(Label(Wallet().winWallet), "0");
    EXPECT_EQ(Label(Wallet().bonus), "0");
    EXPECT_EQ(Label(Wallet().virtualCoins), "0");
    EXPECT_EQ(Account().coins, "120.50");
    EXPECT_TRUE(Account().isMobileVerified);
    EXPECT_TRUE(Account().isKycApproved) << "kycStatus absent: kept";
}

TEST_F(WalletTest, HubWalletButtonOpensTheWalletOnItsMenu) {
    // Set before signing in, since the background login and the wallet's opening refresh use the
    // same endpoint.
    answers["/login"] = kRefresh;
    StartSignedIn(KycAccount());
    host.Advance(0.8);
    ASSERT_TRUE(Press(K::MainMenu, "Tiles/Wallet"));
    host.Advance(0.8);
    ASSERT_TRUE(menu()->IsScreenActive(K::Wallet));
    ASSERT_NE(WalletManager::instance, nullptr);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);

    // The balance's plus on the hub opens the deposit form.
    menu()->ShowScreen(K::MainMenu);
    // Going back to the hub destroys the wallet, so the manager found after the next press is a
    // new one and `instance` has to be checked again.
    host.Advance(0.8);
    ASSERT_TRUE(Press(K::MainMenu, "TopBar/Balance/Add"));
    host.Advance(0.8);
    ASSERT_NE(WalletManager::instance, nullptr);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::AddMoney);
}

struct DepositCase {
    const char* name;
    const char* typed;
    const char* toast;  // nullptr: the payment page opens
};

class DepositTest : public WalletFixture, public ::testing::WithParamInterface<DepositCase> {};

TEST_P(DepositTest, TypedAmount) {
    const DepositCase& c = GetParam();
    OpenWallet(W::AddMoney);
    EXPECT_EQ(SubText(W::AddMoney, "Desc"), "Minimum amount to deposit is 50");
    // Counted after the opening refresh, so that only requests caused by the submit would show up
    // in the comparison at the end.
    const size_t requests = http.sent().size();
    Submit(Wallet().addMoneyInputField, c.typed);
    if (c.toast) {
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_TRUE(webView.openedUrls.empty());
        EXPECT_EQ(Wallet().GetActiveScreen(), W::AddMoney);
        EXPECT_EQ(Wallet().addMoneyInputField->input->content, c.typed) << "the form stays as it was";
    } else {
        EXPECT_TRUE(Toasts().empty());
        ASSERT_EQ(webView.openedUrls.size(), 1u);
        const std::string& url = webView.openedUrls[0];
        // The address is the prefix followed by order id, user id and amount as path segments. For
        // "50" the part after the prefix is a 14-character order id starting with "A77", then
        // "/77/50".
        const std::string prefix = GameConstant::PAYTM_PAYMENT_URL();
        ASSERT_EQ(url.rfind(prefix, 0), 0u) << url;
        const std::string rest = url.substr(prefix.size());
        const std::string orderId = rest.substr(0, rest.find('/'));
        EXPECT_EQ(orderId.size(), 14u);
        EXPECT_EQ(orderId.rfind("A77", 0), 0u);
        // The amount is compared as typed: "0075" has to arrive with its zeros, not as 75.
        EXPECT_EQ(rest.substr(orderId.size()), std::string("/77/") + c.typed);
        EXPECT_EQ(Wallet().GetActiveScreen(), W::WebView);
        // The page must be given a real rectangle to cover; one with no width or height would open
        // it unseen.
        ASSERT_TRUE(webView.lastArea.has_value());
        EXPECT_GT(webView.lastArea->width, 0);
        EXPECT_GT(webView.lastArea->height, 0);
    }
    EXPECT_EQ(http.sent().size(), requests) << "a deposit sends no request of its own";
}

// Text that is not purely digits, or has more than seven of them, gets the "Please enter" message,
// and a well-formed number under 50 gets the minimum message. So "0" is too small rather than
// malformed, 9999999 passes and 12345678 does not. "0075" passes because its value is 75. Refusing
// "60/../1" also matters because the amount becomes a segment of the payment address.
INSTANTIATE_TEST_SUITE_P(
    Amounts, DepositTest,
    ::testing::Values(DepositCase{"Empty", "", "Please enter amount to deposit"},
                      DepositCase{"BelowMinimum", "49", "Minimum amount to deposit is 50"},
                      DepositCase{"Zero", "0", "Minimum amount to deposit is 50"},
                      DepositCase{"Minimum", "50", nullptr},
                      DepositCase{"LeadingZeroKeptAsTyped", "0075", nullptr},
                      DepositCase{"LargestAmount", "9999999", nullptr},
                      DepositCase{"TooManyDigits", "12345678", "Please enter amount to deposit"},
                      DepositCase{"Letters", "1e3", "Please enter amount to deposit"},
                      DepositCase{"Sign", "-60", "Please enter amount to deposit"},
                      DepositCase{"Point", "60.5", "Please enter amount to deposit"},
                      DepositCase{"SeveralPoints", "1.2.3", "Please enter amount to deposit"},
                      DepositCase{"PathCharacters", "60/../1", "Please enter amount to deposit"},
                      DepositCase{"Blank", " 60", "Please enter amount to deposit"}),
    CaseName());

// The last two fields are compared only when the form is sent, so refused cases leave them empty.
struct WithdrawCase {
    const char* name;
    bool bankEnabled;
    bool upiEnabled;
    bool chooseBank;  // tap the bank switch before submitting
    const char* typed;
    const char* upiAddress;
    const char* toast;  // nullptr: sent
    const char* paymentType;
    const char* userMobileNo;
};

class WithdrawTest : public WalletFixture, public ::testing::WithParamInterface<WithdrawCase> {};

TEST_P(WithdrawTest, FormToRequest) {
    const WithdrawCase& c = GetParam();
    OpenWallet(W::Menu);
    // Set before the form is opened, because the form applies the two flags when it is shown.
    session->enableBankTransfer = c.bankEnabled;
    session->EnableUPITransfer = c.upiEnabled;
    ASSERT_TRUE(Press(K::Wallet, "Menu/WithdrawButton"));
    host.Advance(0.6);
    ASSERT_EQ(Wallet().GetActiveScreen(), W::WithdrawMoney);
    // Without this tap UPI is the chosen method whenever it is enabled.
    if (c.chooseBank) {
        host.TapNode(*Wallet().banktoggle);
        host.Advance(0.1);
    }
    Wallet().mobilenumberInputField->input->content = c.upiAddress;
    Submit(Wallet().withdrawMoneyInputField, c.typed);
    // No answer is scripted for this endpoint, so an accepted form leaves its request open and the
    // loading screen up, as the last check expects.
    const auto bodies = SentTo("/Withdraw/addWithdrawAmount");
    if (c.toast) {
        EXPECT_EQ(LastToast(), c.toast);
        EXPECT_TRUE(bodies.empty());
        EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
        return;
    }
    EXPECT_TRUE(Toasts().empty()) << LastToast();
    ASSERT_EQ(bodies.size(), 1u);
    const std::string raw = LastBodyTo("/Withdraw/addWithdrawAmount");
    // The comparison stops after "B77", as the rest of the order id differs from run to run; its
    // full length of 14 is checked separately below.
    const std::string expected = std::string(R"({"userId":"77","withdrawAmount":")") + c.typed + R"(","paymentType":")" +
                                 c.paymentType + R"(","userMobileNo":")" + c.userMobileNo + R"(","orderId":"B77)";
    EXPECT_EQ(raw.rfind(expected, 0), 0u) << raw;
    EXPECT_EQ(bodies[0]["orderId"].get<std::string>().size(), 14u);
    EXPECT_TRUE(menu()->IsScreenActive(K::LoadingScreen));
}

// The amount is checked before the UPI address, so the amount cases carry a valid-looking one. A
// UPI withdrawal goes out as "paytm" with the typed address in userMobileNo; a bank one puts the
// account's mobile number there and needs no address. In BankDisabledNeedsUpi the tap on the bank
// switch has no effect, so UPI still demands an address. In UpiDisabledSendsBank the bank is
// chosen without a tap. 100 is the smallest amount accepted.
INSTANTIATE_TEST_SUITE_P(
    Forms, WithdrawTest,
    ::testing::Values(
        WithdrawCase{"Empty", true, true, false, "", "a@b", "Please enter amount to withdraw", "", ""},
        WithdrawCase{"BelowMinimum", true, true, false, "99", "a@b", "Minimum amount to withdraw is 100", "", ""},
        WithdrawCase{"Letters", true, true, false, "1OO", "a@b", "Please enter amount to withdraw", "", ""},
        WithdrawCase{"Sign", true, true, false, "+150", "a@b", "Please enter amount to withdraw", "", ""},
        WithdrawCase{"Point", true, true, false, "150.5", "a@b", "Please enter amount to withdraw", "", ""},
        WithdrawCase{"TooManyDigits", true, true, false, "99999999", "a@b", "Please enter amount to withdraw", "", ""},
        WithdrawCase{"UpiWithoutAddress", true, true, false, "150", "", "Please enter valid UPI address", "", ""},
        // The form leaves the balance check to the server.
        WithdrawCase{"UpiAboveBalance", true, true, false, "5000", "asha@upi", nullptr, "paytm", "asha@upi"},
        WithdrawCase{"BankChosen", true, true, true, "100", "", nullptr, "bank", "9876543210"},
        WithdrawCase{"BankDisabledNeedsUpi", false, true, true, "150", "", "Please enter valid UPI address", "", ""},
        WithdrawCase{"UpiDisabledSendsBank", true, false, false, "150", "", nullptr, "bank", "9876543210"}),
    CaseName());

struct BalanceCase {
    const char* name;
    const char* winWallet;
    const char* current;
    const char* desc;
};

class WithdrawLabelsTest : public WalletFixture, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(WithdrawLabelsTest, ShowTheWholeWinnings) {
    const BalanceCase& c = GetParam();
    // The balance is placed inside JSON quotes, so "000" and "n/a" reach the client as strings and
    // the answer stays valid JSON.
    const std::string refresh = std::string(R"({"status":1,"result":{"userId":"77","winWallet":")") + c.winWallet + "\"}}";
    OpenWallet(W::WithdrawMoney, KycAccount(), refresh);
    EXPECT_EQ(SubText(W::WithdrawMoney, "CurrentBalance"), c.current);
    EXPECT_EQ(SubText(W::WithdrawMoney, "Desc"), c.desc);
}

// In NotANumber the 250 comes from the account signed in with, whose winnings are 250.75, since
// the unusable answer does not overwrite them.
INSTANTIATE_TEST_SUITE_P(
    Balances, WithdrawLabelsTest,
    ::testing::Values(BalanceCase{"Fraction", "250.75", "Withdrawable Amount : 250",
                                  "You can withdraw minimum of 100 and maximum 250"},
                      BalanceCase{"JustBelow", "99.9", "Withdrawable Amount : 99",
                                  "Minimum withdrawable amount is 100, you dont have sufficient balance to withdraw"},
                      BalanceCase{"Unknown", "000", "Withdrawable Amount : 0",
                                  "Minimum withdrawable amount is 100, you dont have sufficient balance to withdraw"},
                      // An answer with a balance that is no amount is not used: the last one stays.
                      BalanceCase{"NotANumber", "n/a", "Withdrawable Amount : 250",
                                  "You can withdraw minimum of 100 and maximum 250"}),
    CaseName());

// Choosing one switch must clear the other, and the address field must show for UPI alone, because
// a bank withdrawal uses the account's own mobile number. Both directions are tapped, so neither
// handler can pass by relying on the initial state.
TEST_F(WalletTest, SwitchesActAsARadioPairAndTheUpiEntryFollows) {
    OpenWallet(W::WithdrawMoney);
    Node* bank = Wallet().banktoggle;
    Node* upi = Wallet().paytmtoggle;
    // Both methods enabled: UPI ends chosen, both switches shown at twice their size.
    EXPECT_TRUE(On(upi));
    EXPECT_FALSE(On(bank));
    EXPECT_TRUE(Shown(Wallet().mobilenumberInputField));
    EXPECT_EQ(bank->scale.x, 2.0f);
    // The picture is checked as well as the flag, since the two could drift apart and show the
    // player the wrong method.
    EXPECT_EQ(upi->picture->path, "art/UI/ToggleOn.png");

    host.TapNode(*bank);
    host.Advance(0.1);
    EXPECT_TRUE(On(bank));
    EXPECT_FALSE(On(upi));
    EXPECT_FALSE(Shown(Wallet().mobilenumberInputField));
    EXPECT_EQ(upi->picture->path, "art/UI/ToggleOff.png");

    host.TapNode(*upi);
    host.Advance(0.1);
    EXPECT_TRUE(On(upi));
    EXPECT_FALSE(On(bank));
    EXPECT_TRUE(Shown(Wallet().mobilenumberInputField));

    // Bank disabled: its switch is hidden and UPI cannot be turned off.
    session->enableBankTransfer = false;
    // Showing the form again is what applies the changed flag; the node pointers taken above stay
    // valid across it.
    Wallet().ShowScreen(W::WithdrawMoney);
    EXPECT_FALSE(Shown(bank));
    EXPECT_TRUE(On(upi));
    // Calls the handler directly with "off". With UPI the only method left, accepting it would
    // leave nothing chosen.
    Wallet().paytmtoggle1(false);
    EXPECT_TRUE(On(upi));
}

// Here the check sits on the menu's button: the form does not open, and the menu stays active
// behind the question until the player picks an answer.
TEST_F(WalletTest, WithdrawWithoutKycOffersTheKycScreen) {
    PlayerPersonalDetails account = KycAccount();
    account.isKycApproved = false;
    OpenWallet(W::Menu, account, R"({"status":1,"result":{"userId":"77","kycStatus":"Pending"}})");
    ASSERT_TRUE(Press(K::Wallet, "Menu/WithdrawButton"));
    host.Advance(0.6);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageText(), std::string(WalletManager::MSG_KYC_NOT_APPROVED));
    // The shared message box gets its button captions from the wallet, so both are checked.
    EXPECT_EQ(Label(MessageScript::instance->yesButtonText), "KYC");
    EXPECT_EQ(Label(MessageScript::instance->noButtonText), "Cancel");
    MessageScript::instance->OnClickOnYes();
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::KYC));
}

// Opening straight on the form bypasses the check on the menu's button, so the submit has to make
// its own. It asks no question and sends nothing. The answer carries no kycStatus, which leaves
// the account unapproved.
TEST_F(WalletTest, SubmittingWithoutKycGoesStraightToTheKycScreen) {
    PlayerPersonalDetails account = KycAccount();
    account.isKycApproved = false;
    OpenWallet(W::WithdrawMoney, account, R"({"status":1,"result":{"userId":"77"}})");
    Submit(Wallet().withdrawMoneyInputField, "150");
    // Added to the 0.6 s in Submit, this gives the change of main screen a full second.
    host.Advance(0.4);
    EXPECT_TRUE(menu()->IsScreenActive(K::KYC));
    EXPECT_TRUE(SentTo("/Withdraw/addWithdrawAmount").empty());
    EXPECT_EQ(MessageScript::instance, nullptr);
}

// One accepted answer sets off three things: the confirmation, a second login that fetches the new
// balance, and the step back to the menu. The label follows that login's answer, 250.75 less 150
// being 100.75.
TEST_F(WalletTest, AcceptedWithdrawalConfirmsRefreshesAndReturnsToTheMenu) {
    OpenWallet(W::WithdrawMoney);
    // Both answers are replaced after opening, so the opening refresh still saw 250.75 and the
    // lower balance can only come from the second login.
    answers["/Withdraw/addWithdrawAmount"] =
        R"({"status":1,"success":"1","msg":"Withdraw request is sent, amount will credit to your account within 24 hours"})";
    answers["/login"] = R"({"status":1,"result":{"userId":"77","mainWallet":"80","winWallet":"100.75"}})";
    Wallet().mobilenumberInputField->input->content = "asha@upi";
    Submit(Wallet().withdrawMoneyInputField, "150");
    EXPECT_EQ(MessageText(), std::string(WalletManager::MSG_WITHDRAW_SENT));
    EXPECT_EQ(WalletLogins(), 2u);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    EXPECT_EQ(Label(Wallet().winWallet), "100.75");
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
}

// The status is 1 here too; the verdict lies in `success`, sent as a number here and as a string
// in the accepted case. A refusal changes no balance, so there is no refresh and the typed amount
// stays for another try.
TEST_F(WalletTest, RefusedWithdrawalShowsTheReasonAndKeepsTheForm) {
    OpenWallet(W::WithdrawMoney);
    answers["/Withdraw/addWithdrawAmount"] = R"({"status":1,"success":2,"msg":"Insufficient balance"})";
    Wallet().mobilenumberInputField->input->content = "asha@upi";
    Submit(Wallet().withdrawMoneyInputField, "5000");
    EXPECT_EQ(MessageText(), "Insufficient balance");
    EXPECT_EQ(Wallet().GetActiveScreen(), W::WithdrawMoney);
    EXPECT_EQ(Wallet().withdrawMoneyInputField->input->content, "5000");
    EXPECT_EQ(WalletLogins(), 1u);
}

TEST_F(WalletTest, ASecondWithdrawPressWhileTheRequestRunsSendsNothing) {
    OpenWallet(W::WithdrawMoney);
    Wallet().mobilenumberInputField->input->content = "asha@upi";
    Submit(Wallet().withdrawMoneyInputField, "150");  // no answer yet
    ASSERT_TRUE(Wallet().IsWithdrawRunning());
    // Past the button lock, straight at the handler (the loading overlay would catch a real tap).
    Wallet().OnClickOnButton("submitWithdrawMoney");
    host.Advance(0.6);
    // Each press is followed by 0.6 s, enough for the button lock to release, so the running
    // request is what holds this one back.
    Wallet().OnClickOnButton("submitWithdrawMoney");
    host.Advance(0.6);
    EXPECT_EQ(SentTo("/Withdraw/addWithdrawAmount").size(), 1u);

    // Answered by hand with a refusal, which must clear the running state just as an acceptance
    // would; otherwise the form could not be used again.
    ASSERT_TRUE(http.Reply(OpenRequestTo("/Withdraw/addWithdrawAmount"), 200, R"({"status":1,"success":0,"msg":"No"})"));
    host.Advance(0.6);
    EXPECT_FALSE(Wallet().IsWithdrawRunning());
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    Wallet().OnClickOnButton("submitWithdrawMoney");
    host.Advance(0.6);
    EXPECT_EQ(SentTo("/Withdraw/addWithdrawAmount").size(), 2u) << "once answered, the form sends again";
}

struct FailureCase {
    const char* name;
    bool networkError;  // else an empty answer
    const char* message;
};

class RefreshFailureTest : public WalletFixture, public ::testing::WithParamInterface<FailureCase> {};

// The opening refresh is left hanging and then ended in one of two ways. A network error shows its
// own text, while an empty body counts as a failure even with status 200 and gets a fixed text.
// Both must take the loading screen down, or the player could not reach the OK button.
TEST_P(RefreshFailureTest, ShowsTheMessageAndOkLeadsToTheHub) {
    const FailureCase& c = GetParam();
    answers["/login"] = kRefresh;
    StartSignedIn(KycAccount());
    host.Advance(0.8);
    // Removed only after the background login has used it, so that the wallet's own refresh stays
    // open to be ended below.
    answers.erase("/login");
    menu()->ShowScreen(K::Wallet);
    host.Advance(0.8);
    ASSERT_TRUE(menu()->IsScreenActive(K::LoadingScreen));
    const HttpRequestId id = OpenRequestTo("/login");
    // An id of 0 means that no matching request is open.
    ASSERT_NE(id, 0u);
    if (c.networkError) http.Fail(id, "Connection refused");
    else http.Reply(id, 200, "");
    host.Advance(0.1);
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    EXPECT_EQ(MessageText(), c.message);
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

INSTANTIATE_TEST_SUITE_P(Failures, RefreshFailureTest,
                         ::testing::Values(FailureCase{"NetworkError", true, "Connection refused"},
                                           FailureCase{"EmptyAnswer", false, "Server response not found"}),
                         CaseName());

// The first step goes from the sub-screen to the wallet's menu, the second from the menu to the
// hub, which also destroys the wallet.
TEST_F(WalletTest, BackStepsThroughTheSubScreensToTheHub) {
    OpenWallet(W::AddMoney);
    ASSERT_TRUE(Press(K::Wallet, "Back"));
    host.Advance(0.6);
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    host.PressBack();  // the device back key takes the same step
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
    EXPECT_EQ(WalletManager::instance, nullptr);
}

TEST_F(WalletTest, LeavingThePaymentPageClosesItAndRefreshes) {
    OpenWallet(W::AddMoney);
    Submit(Wallet().addMoneyInputField, "100");
    ASSERT_TRUE(webView.IsOpen());
    // Changed while the payment page is open, so the 180 on the label proves that a new refresh
    // ran on leaving. No payment result is passed to the wallet in this test.
    answers["/login"] = R"({"status":1,"result":{"userId":"77","mainWallet":"180"}})";
    ASSERT_TRUE(Press(K::Wallet, "Back"));
    host.Advance(0.6);
    EXPECT_FALSE(webView.IsOpen());
    EXPECT_EQ(Wallet().GetActiveScreen(), W::Menu);
    EXPECT_EQ(WalletLogins(), 2u);
    EXPECT_EQ(Label(Wallet().mainWallet), "180");
}

// The space becomes %20 and the slash %2F. Left as it is, the slash in "7 7/x" would add a segment
// and shift the amount out of its place.
TEST(WalletAddressTest, EachPathSegmentTravelsAsOneSegment) {
    EXPECT_EQ(WalletManager::PaymentAddress("A1", "7 7/x", "50").substr(GameConstant::PAYTM_PAYMENT_URL().size()),
              "A1/7%207%2Fx/50");
}

TEST_F(WalletTest, WatchVideoOpensTheWithdrawalVideo) {
    OpenWallet(W::Menu);
    // Set after the wallet has opened, so the link has to be read at the press. It opens through
    // the device, not in the wallet's own web view.
    session->youtubewithdrawlink = "https://video.example/withdraw";
    ASSERT_TRUE(Press(K::Wallet, "Menu/WatchVideo"));
    host.Advance(0.6);
    ASSERT_EQ(device.openedUrls.size(), 1u);
    EXPECT_EQ(device.openedUrls[0], "https://video.example/withdraw");
}

// Leaves by switching the main screen, past the wallet's Back handling, so closing the page falls
// to the wallet's teardown. The web view belongs to the fixture and outlives the wallet; without
// that step it would stay open over the hub.
TEST_F(WalletTest, WalletLeavesWithTheSceneAndClosesItsPage) {
    OpenWallet(W::AddMoney);
    Submit(Wallet().addMoneyInputField, "60");
    ASSERT_TRUE(webView.IsOpen());
    menu()->ShowScreen(K::MainMenu);
    host.Advance(0.8);
    EXPECT_EQ(WalletManager::instance, nullptr);
    EXPECT_FALSE(webView.IsOpen());
}

}  // namespace
}  // namespace zentari
