// The redeem screen: the KYC fetch on opening, the Paytm and bank amounts against the minimums and
// the balance, the choice of request, the answers, and the refresh that ends on the hub.
#include <gtest/gtest.h>

#include "WalletFixture.h"
#include "accounts/ProfileManager.h"
#include "screens/MessageScript.h"
#include "wallet/RedeemManager.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
using R = RedeemScreens;

// Both paths end in Withdraw/addWithdrawAmount. The differing start has to stay in them, or a
// request to one could be counted for the other.
constexpr const char* kBank = "/restPhp/index.php/Withdraw/addWithdrawAmount";
constexpr const char* kPaytm = "/api/index.php/Withdraw/addWithdrawAmount";
// Here "success" is the text "1", while a later test sends the number 1. The bank values come back
// in the checks of the form's fields.
constexpr const char* kKycRecord =
    R"({"status":1,"success":"1","data":{"kyc_status":"Verified","bank_name":"State Bank","accno":"123456789",)"
    R"("ifsc":"SBIN0001234","acc_holderName":"Asha Rao","is_bankVerified":"Verified","is_mobileVerified":"Yes"}})";

// Drives the screen by event names and field contents, and judges it by the requests recorded, the
// message shown and the screen that is active. OpenRedeem has to run before Redeem, Tap or Type on
// the screen's fields.
class RedeemTest : public WalletFixture {
protected:
    // Signs in with `coins` available and KYC as given, then opens the redeem screen.
    void OpenRedeem(const std::string& coins, bool kyc = true, const std::string& kycAnswer = kKycRecord) {
        PlayerPersonalDetails account = StoredAccount();
        account.coins = coins;
        account.isKycApproved = kyc;
        answers["/Kyc/getKyc"] = kycAnswer;
        // The login answer repeats the coins and KYC state of the stored account, so signing in
        // cannot replace them with other values.
        answers["/login"] = std::string(R"({"status":1,"result":{"userId":"77","availableBalance":")") + coins +
                            R"(","kycStatus":")" + (kyc ? "Verified" : "Pending") + R"("}})";
        StartSignedIn(account);
        host.Advance(0.8);
        menu()->ShowScreen(K::RedeemAmount);
        host.Advance(0.8);
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE(RedeemManager::instanse, nullptr);
        ASSERT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
    }
    // Looked up on each call rather than kept, because some tests leave the screen and open it
    // again.
    RedeemManager& Redeem() { return *RedeemManager::instanse; }
    void Tap(const std::string& event) {
        Redeem().OnClickOnButton(event);
        host.Advance(0.6);
    }
    // Replaces the whole content directly, so a text such as "6O" reaches the screen's check
    // exactly as written.
    void Type(Node* entry, const std::string& text) {
        ASSERT_TRUE(entry && entry->input);
        entry->input->content = text;
    }
    size_t Sent(const char* path) { return SentTo(path).size(); }
};

TEST_F(RedeemTest, OpeningFetchesTheKycRecordIntoTheBankForm) {
    // KYC starts as not approved in both the account and the login answer, so the approval checked
    // below can only come from the fetched record.
    OpenRedeem("250.5", false);
    EXPECT_EQ(LastBodyTo("/Kyc/getKyc"), R"({"userId":"77"})");
    EXPECT_EQ(Redeem().currentActiveScreen, R::WithdrawalScreen);
    EXPECT_FLOAT_EQ(Redeem().totalRedeemableWallet, 250.5f);
    // The two minimums differ, 100 for the bank and 50 for Paytm; the amounts in the case tables
    // below are chosen around them.
    EXPECT_FLOAT_EQ(Redeem().redeemMinimumAmount, 100);
    EXPECT_FLOAT_EQ(Redeem().redeemPaytmMinimumAmount, 50);
    ASSERT_TRUE(Redeem().kycDetails);
    EXPECT_EQ(Redeem().kycDetails->bankStatus, "Verified");
    EXPECT_TRUE(Account().isKycApproved) << "from kyc_status";
    EXPECT_EQ(Redeem().accoundHolderName->input->content, "Asha Rao");
    EXPECT_EQ(Redeem().accountNumber->input->content, "123456789");
    EXPECT_EQ(Redeem().bankName->input->content, "State Bank");
    EXPECT_EQ(Redeem().IfscCode->input->content, "SBIN0001234");
    EXPECT_FALSE(Redeem().accountNumber->input->interactable) << "shown, not typed";
    // The KYC record holds no phone number, so this one is not from the fetch. The bank request
    // sends it as userMobileNo.
    EXPECT_EQ(Redeem().userMobileNumber, "9876543210");
    // The bank sub-screen opens with the selected amount in general form.
    Tap("bankTransfer");
    EXPECT_EQ(Redeem().currentActiveScreen, R::BanktransferScreen);
    EXPECT_EQ(Redeem().withdrawAmountField->input->content, "0");
    // Back goes one level at a time: from the bank form to the choice of withdrawal, and only from
    // there to the hub.
    Tap("back");
    EXPECT_EQ(Redeem().currentActiveScreen, R::WithdrawalScreen);
    Tap("back");
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(RedeemTest, FailedKycFetchSaysNothingAndLeavesTheFormEmpty) {
    OpenRedeem("250", true, "");
    // The failure stays silent, and kycDetails remains unset instead of holding an empty record.
    EXPECT_EQ(MessageScript::instance, nullptr);
    EXPECT_FALSE(Redeem().kycDetails);
    EXPECT_EQ(Redeem().accountNumber->input->content, "");
}

// A case sets either message or path and leaves the other null. The path must be set when message
// is null, because the test builds a string from it.
struct PaytmCase {
    const char* name;
    const char* typed;
    const char* mobile;
    const char* message;  // nullptr: sent
    const char* path;     // where it is sent
};

// RedeemTest is already a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RedeemPaytmTest : public RedeemTest, public ::testing::WithParamInterface<PaytmCase> {};

TEST_P(RedeemPaytmTest, Balance250) {
    const PaytmCase& c = GetParam();
    OpenRedeem("250");
    Tap("Paytm");
    Type(Redeem().withdrawPaytmField, c.typed);
    Type(Redeem().panMobileNumber, c.mobile);
    Tap("PaytmWithdraw");
    if (c.message) {
        EXPECT_EQ(MessageText(), c.message);
        // Both paths are summed, so a refused amount must not have gone out by either of them.
        EXPECT_EQ(Sent(kBank) + Sent(kPaytm), 0u);
        return;
    }
    // One request in total and one on the expected path together rule out a second request on the
    // other path.
    EXPECT_EQ(Sent(kBank) + Sent(kPaytm), 1u);
    ASSERT_EQ(Sent(c.path), 1u);
    if (std::string(c.path) == kPaytm) {
        // The amount is sent as the text that was typed. The number is fixed in the expected body
        // because each case that is sent types 9123456780.
        EXPECT_EQ(LastBodyTo(kPaytm), std::string(R"({"userId":"77","withdrawAmount":")") + c.typed +
                                          R"(","userMobileNo":"9123456780"})");
    } else {
        // Above 100 the request goes to the bank address, and paymentType "paytm" is what tells it
        // from a bank transfer.
        EXPECT_EQ(LastBodyTo(kBank), std::string(R"({"userId":"77","withdrawAmount":")") + c.typed +
                                         R"(","paymentType":"paytm","userMobileNo":"9123456780","orderId":null})");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, RedeemPaytmTest,
    ::testing::Values(
        PaytmCase{"Forty", "40", "9123456780", "Withdraw amount should be greater than or equals to 50", nullptr},
        PaytmCase{"Sixty", "60", "9123456780", nullptr, kPaytm},
        PaytmCase{"HundredExactly", "100", "9123456780", nullptr, kPaytm},
        PaytmCase{"JustOverHundred", "100.01", "9123456780", nullptr, kBank},
        PaytmCase{"HundredFifty", "150", "9123456780", nullptr, kBank},
        PaytmCase{"WholeBalance", "250", "9123456780", nullptr, kBank},
        PaytmCase{"ThreeHundred", "300", "9123456780", "Withdraw amount should be less than or equals to your total amount",
                  nullptr},
        PaytmCase{"Zero", "0", "9123456780", "Please Enter valid amount to withdraw", nullptr},
        PaytmCase{"Empty", "", "9123456780", "Please Enter valid amount to withdraw", nullptr},
        PaytmCase{"NotANumber", "6O", "9123456780", "Please Enter valid amount to withdraw", nullptr},
        PaytmCase{"ShortMobile", "60", "912345678", "Please enter valid mobile number which is linked with Paytm.", nullptr},
        PaytmCase{"NoMobile", "60", "", "Please enter valid mobile number which is linked with Paytm.", nullptr}),
    CaseName());

// The balance is part of the case because it is the upper limit of the range and appears in the
// refusal text.
struct BankCase {
    const char* name;
    const char* coins;
    const char* typed;
    const char* message;  // nullptr: sent
};

class RedeemBankTest : public RedeemTest, public ::testing::WithParamInterface<BankCase> {};

TEST_P(RedeemBankTest, Amount) {
    const BankCase& c = GetParam();
    OpenRedeem(c.coins);
    Tap("bankTransfer");
    Type(Redeem().withdrawAmountField, c.typed);
    Tap("BankWithdraw");
    if (c.message) {
        EXPECT_EQ(MessageText(), c.message);
        EXPECT_EQ(Sent(kBank), 0u);
        return;
    }
    ASSERT_EQ(Sent(kBank), 1u);
    // No number is typed on the bank form; the one sent is the screen's userMobileNumber.
    EXPECT_EQ(LastBodyTo(kBank), std::string(R"({"userId":"77","withdrawAmount":")") + c.typed +
                                     R"(","paymentType":"bank","userMobileNo":"9876543210","orderId":null})");
}

// A balance of 100 narrows the range to 100 to 100, so 99 and 100.5 fail on either side of the one
// amount that passes. A balance of 250.5 keeps its fraction in the message. "0.00" and "-100" are
// reported as invalid amounts, not as out of range.
INSTANTIATE_TEST_SUITE_P(
    Amounts, RedeemBankTest,
    ::testing::Values(BankCase{"HundredOfHundred", "100", "100", nullptr},
                      BankCase{"NinetyNine", "100", "99", "Withdraw amount should be in between 100 to 100"},
                      BankCase{"HundredAndAHalf", "100", "100.5", "Withdraw amount should be in between 100 to 100"},
                      BankCase{"FractionalBalance", "250.5", "251", "Withdraw amount should be in between 100 to 250.5"},
                      BankCase{"Zero", "100", "0", "Please Enter valid amount to withdraw"},
                      BankCase{"ZeroWithPoint", "100", "0.00", "Please Enter valid amount to withdraw"},
                      BankCase{"Empty", "100", "", "Please Enter valid amount to withdraw"},
                      BankCase{"Signed", "100", "-100", "Please Enter valid amount to withdraw"}),
    CaseName());

TEST_F(RedeemTest, WithoutApprovedKycTheBankPathLeadsToTheKycScreenAndPaytmStaysOpen) {
    OpenRedeem("250", false, R"({"status":1,"success":1,"data":{"kyc_status":"Pending"}})");
    Tap("bankTransfer");
    host.Advance(0.4);
    EXPECT_TRUE(menu()->IsScreenActive(K::KYC));
    menu()->ShowScreen(K::RedeemAmount);
    host.Advance(0.8);
    ASSERT_NE(RedeemManager::instanse, nullptr);
    // Opens the bank form directly, since the button has just been shown to lead away from it.
    // This reaches the second check, made on submitting: 150 is within range, yet the KYC screen
    // opens and nothing is sent.
    Redeem().showScreen(R::BanktransferScreen);
    Type(Redeem().withdrawAmountField, "150");
    Tap("BankWithdraw");
    host.Advance(0.4);
    EXPECT_TRUE(menu()->IsScreenActive(K::KYC));
    EXPECT_EQ(Sent(kBank), 0u);

    menu()->ShowScreen(K::RedeemAmount);
    host.Advance(0.8);
    // The same account, still not approved, can send 60 by Paytm.
    Tap("Paytm");
    Type(Redeem().withdrawPaytmField, "60");
    Type(Redeem().panMobileNumber, "9123456780");
    Tap("PaytmWithdraw");
    EXPECT_EQ(Sent(kPaytm), 1u);
}

TEST_F(RedeemTest, AcceptedWithdrawalRefreshesTheAccountAndEndsOnTheHub) {
    OpenRedeem("250");
    // Both answers are set after signing in, so the first login still gave 250 and only the
    // refresh gets 100, which is 250 less the 150 withdrawn.
    answers[kBank] = R"({"status":1,"success":1,"msg":"Withdraw request is sent"})";
    answers["/login"] = R"({"status":1,"result":{"userId":"77","availableBalance":"100","winWallet":"0",)"
                        R"("mainWallet":"100","kycStatus":"Verified"}})";
    // Cleared by hand so that a refresh which set the flag would be noticed.
    Account().isMobileVerified = false;
    // Signing in may already have sent logins, so the test compares with this count and not with a
    // fixed number.
    const size_t logins = SentTo("/login").size();
    Tap("bankTransfer");
    Type(Redeem().withdrawAmountField, "150");
    Tap("BankWithdraw");
    host.Advance(0.4);
    EXPECT_EQ(SentTo("/login").size(), logins + 1) << "the refresh follows the accepted request";
    EXPECT_EQ(Account().coins, "100");
    EXPECT_FALSE(Account().isMobileVerified) << "this refresh leaves the flag alone";
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
    // The screen's own text is shown, not the "msg" of the answer, and it is matched letter by
    // letter.
    EXPECT_EQ(MessageText(), "Amount withdrawal successfuly.");
}

// The path also decides which form the test fills in: 60 by Paytm, or 150 by bank. Both amounts
// pass the screen's own checks, so the refusal comes from the answer.
struct RefusalCase {
    const char* name;
    const char* path;
    const char* answer;
    const char* message;
};

class RedeemRefusalTest : public RedeemTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RedeemRefusalTest, MessageAndNoRefresh) {
    const RefusalCase& c = GetParam();
    OpenRedeem("250");
    answers[c.path] = c.answer;
    const size_t logins = SentTo("/login").size();
    if (std::string(c.path) == kPaytm) {
        Tap("Paytm");
        Type(Redeem().withdrawPaytmField, "60");
        Type(Redeem().panMobileNumber, "9123456780");
        Tap("PaytmWithdraw");
    } else {
        Tap("bankTransfer");
        Type(Redeem().withdrawAmountField, "150");
        Tap("BankWithdraw");
    }
    host.Advance(0.2);
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(SentTo("/login").size(), logins);
    EXPECT_TRUE(menu()->IsScreenActive(K::RedeemAmount));
    // A refusal must also end the running state, not just show its message.
    EXPECT_FALSE(Redeem().IsWithdrawRunning());
}

// For the bank, status 1 with success 2 shows the server's reason, while status 0 hides "No"
// behind the fixed text. Paytm differs: status 0 with success 0 still shows the reason, but with
// success 3 it does not. Success "5" with status 1 shows its reason too, and is sent as text.
INSTANTIATE_TEST_SUITE_P(
    Answers, RedeemRefusalTest,
    ::testing::Values(
        RefusalCase{"BankRefusedWithReason", kBank, R"({"status":1,"success":2,"msg":"Insufficient balance"})",
                    "Insufficient balance"},
        RefusalCase{"BankStatusNotOne", kBank, R"({"status":0,"success":0,"msg":"No"})", "Server response not found."},
        RefusalCase{"BankEmpty", kBank, "", "Server response not found."},
        RefusalCase{"PaytmRefusedWithReason", kPaytm, R"({"status":0,"success":0,"msg":"Paytm wallet not found"})",
                    "Paytm wallet not found"},
        RefusalCase{"PaytmStatusZeroSuccessThree", kPaytm, R"({"status":0,"success":3,"msg":"x"})",
                    "Server response not found."},
        RefusalCase{"PaytmOtherSuccessShowsItsReason", kPaytm, R"({"status":1,"success":"5","msg":"Try later"})",
                    "Try later"}),
    CaseName());

TEST_F(RedeemTest, BankMinimumRefusalOffersThePaytmScreen) {
    OpenRedeem("250");
    // BankRefusedWithReason also answers status 1 and success 2, and its reason is shown
    // unchanged. This reason, about the minimum, is replaced by a longer text that offers Paytm.
    // The 150 typed below is over the screen's minimum of 100, so the request does go out and the
    // refusal is the server's.
    answers[kBank] = R"({"status":1,"success":"2","msg":"Withdraw amount should be greater than or equal 100"})";
    Tap("bankTransfer");
    Type(Redeem().withdrawAmountField, "150");
    Tap("BankWithdraw");
    host.Advance(0.2);
    ASSERT_NE(MessageScript::instance, nullptr);
    EXPECT_EQ(MessageText(),
              "Withdraw amount should be greater than or equal to 100. If you want to withdraw this amount then use "
              "Paytm transfer.");
    // Accepting the offer switches the sub-screen to the Paytm form within the redeem screen.
    MessageScript::instance->OnClickOnYes();
    host.Advance(0.6);
    EXPECT_EQ(Redeem().currentActiveScreen, R::PaytmScreen);
}

TEST_F(RedeemTest, KycBankOpensTheProfileKycTabAndComesBack) {
    OpenRedeem("250");
    Tap("kyc_bank");
    ASSERT_NE(ProfileManager::instance, nullptr);
    EXPECT_EQ(ProfileManager::instance->CurrentKycScreen(), KYCScreens2::BankDetails);
    // The menu carries the wanted tab across to the profile screen; back at 0, it no longer asks
    // for one.
    EXPECT_EQ(menu()->defaultKycScreen, 0) << "read once by the tab";
    EXPECT_TRUE(menu()->isComeFromRedeem);
}

TEST_F(RedeemTest, WalletLeadsToTheRedeemScreen) {
    OpenWallet();
    // Enters by the wallet's own button, where OpenRedeem calls ShowScreen, so this covers the
    // link between the two screens.
    ASSERT_TRUE(Press(K::Wallet, "Menu/RedeemButton"));
    host.Advance(0.8);
    EXPECT_TRUE(menu()->IsScreenActive(K::RedeemAmount));
}

}  // namespace
}  // namespace zentari
