#pragma once
// The redeem screen (main-menu screen RedeemAmount): the available balance paid out to a Paytm
// wallet or to the bank account of the identity checks. It fetches the KYC record when it opens
// to show the bank details; after an accepted withdrawal it refreshes the account and goes back
// to the hub. One exists while the screen does: RedeemManager::instanse.
//
// Template "menu_redeem": sub-screens "WithdrawalScreen", "PaytmScreen", "BanktransferScreen",
// "WithdrawalHistoryScreen" in RedeemScreens order; "PaytmScreen/.../Amount" and ".../Mobile";
// "BanktransferScreen/.../Amount" and the read-only "AccountHolderName", "AccountNumber",
// "BankName", "IfscCode"; "WithdrawalScreen/.../Amount" shows the redeemable amount.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "accounts/KycRecords.h"
#include "backend/MoneyRequest.h"
#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace zentari {

class Node;

enum class RedeemScreens : int {
    WithdrawalScreen = 0,
    PaytmScreen = 1,
    BanktransferScreen = 2,
    WithdrawalHistoryScreen = 3,
};
inline constexpr int REDEEM_SCREEN_COUNT = 4;

class RedeemManager : public Component {
public:
    static RedeemManager* instanse;  // the given name's spelling; set when the screen is made

    static constexpr float REDEEM_MINIMUM_AMOUNT = 100;
    static constexpr float REDEEM_PAYTM_MINIMUM_AMOUNT = 50;
    // Up to this amount a Paytm transfer goes by WithdrawPaytm, above it by WithdrawBank.
    static constexpr float PAYTM_DIRECT_LIMIT = 100;

    static constexpr std::string_view MSG_ENTER_AMOUNT = "Please Enter valid amount to withdraw";
    static constexpr std::string_view MSG_BETWEEN = "Withdraw amount should be in between ";
    static constexpr std::string_view MSG_PAYTM_MINIMUM = "Withdraw amount should be greater than or equals to ";
    static constexpr std::string_view MSG_PAYTM_TOTAL =
        "Withdraw amount should be less than or equals to your total amount";
    static constexpr std::string_view MSG_PAYTM_MOBILE = "Please enter valid mobile number which is linked with Paytm.";
    static constexpr std::string_view MSG_SUCCESS = "Amount withdrawal successfuly.";
    static constexpr std::string_view SERVER_BANK_MINIMUM = "Withdraw amount should be greater than or equal 100";
    static constexpr std::string_view MSG_USE_PAYTM =
        "Withdraw amount should be greater than or equal to 100. If you want to withdraw this amount then use Paytm "
        "transfer.";

    RedeemManager();
    ~RedeemManager() override;

    void Start() override;

    void showScreen(RedeemScreens screen);
    void Init();
    void OnClickOnButton(const std::string& eventName);
    void showBankStatus();
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);
    // The profile screen's KYC tab, opened over this screen, has closed: read the record again.
    void OnKycTabClosed();

    // A typed amount: digits with at most two decimals; nullopt for anything else.
    static std::optional<float> ReadAmount(std::string_view typed);
    // The question asked before the money leaves: "Withdraw 150.00 to the bank account ending 1234?"
    // (bank) or "... to the Paytm wallet of 9123456780?".
    static std::string ConfirmationText(long long cents, bool bank, const std::string& destination);
    // A float in general decimal form, shortest that reads back: 100 -> "100", 250.5 -> "250.5".
    static std::string GeneralText(float value);

    Node* withdrawAmountField = nullptr;
    float redeemMinimumAmount = 0;
    Node* accoundHolderName = nullptr;  // the given name's spelling
    Node* accountNumber = nullptr;
    Node* bankName = nullptr;
    Node* IfscCode = nullptr;
    std::string userMobileNumber;
    float redeemPaytmMinimumAmount = 0;
    Node* panMobileNumber = nullptr;
    Node* withdrawPaytmField = nullptr;
    std::optional<KycDetails2> kycDetails;
    std::array<Node*, REDEEM_SCREEN_COUNT> screens{};
    RedeemScreens currentActiveScreen = RedeemScreens::WithdrawalScreen;
    float totalRedeemableWallet = 0;
    float selectedAmount = 0;

    bool IsWithdrawRunning() const { return withdrawRunning_; }
    // After an unconfirmed withdrawal: still asking the server for the balances.
    bool IsRefreshingBalances() const { return refresh_.IsRunning(); }

private:
    void Bind();
    Routine Open();
    void BankWithdraw();
    void PaytmWithdraw();
    void Send(RequestType type, const std::string& body, bool showLoading);
    // A request body with the idempotency key given.
    using BodyWithKey = std::function<std::string(const std::string& key)>;
    // Asks before sending: the withdrawal goes only on "Withdraw".
    void Confirm(const std::string& question, RequestType type, BodyWithKey body);
    void SendWithdrawal(RequestType type, const BodyWithKey& body);
    void OnWithdrawUnconfirmed();
    // The redeemable amount from the account, shown on the first sub-screen.
    void ReadRedeemable();
    void OnSuccess();
    void OnWithdrawBankAnswer(const std::string& answer);
    void OnWithdrawPaytmAnswer(const std::string& answer);
    void OnLoginAnswer(const std::string& answer);
    void OnKycAnswer(const std::string& answer);

    bool bound_ = false;
    bool withdrawRunning_ = false;
    bool kycFetching_ = false;
    IdempotencyKeys withdrawKeys_;
    // The success message is open: a refresh failure waits for it to close.
    bool successOpen_ = false;
    std::string pendingFailure_;
    RoutineHandle refresh_;  // the refresh after an unconfirmed withdrawal
};

}  // namespace zentari
