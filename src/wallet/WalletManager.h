#pragma once
// The wallet screen: the account's balances, the deposit through the payment page, and a short
// withdraw form (winnings balance, bank or UPI). Every opening, every return from the payment page
// and every accepted withdrawal refreshes the account from the game API. One exists while the
// screen does: WalletManager::instance (the payment page's watch reaches it there).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/Hook.h"
#include "wallet/WalletScreens.h"

namespace zentari {

class Node;

class WalletManager : public Component {
public:
    static WalletManager* instance;  // set by the constructor, cleared by the destructor

    static constexpr int MIN_AMOUNT_TO_DEPOSIT = 50;
    static constexpr int MIN_AMOUNT_TO_WITHDRAW = 100;
    // Longest amount accepted: the servers keep balances below ten million.
    static constexpr size_t MAX_AMOUNT_DIGITS = 7;

    static constexpr std::string_view MSG_ENTER_DEPOSIT = "Please enter amount to deposit";
    static constexpr std::string_view MSG_MIN_DEPOSIT = "Minimum amount to deposit is ";
    static constexpr std::string_view MSG_ENTER_WITHDRAW = "Please enter amount to withdraw";
    static constexpr std::string_view MSG_MIN_WITHDRAW = "Minimum amount to withdraw is ";
    static constexpr std::string_view MSG_ENTER_UPI = "Please enter valid UPI address";
    static constexpr std::string_view MSG_WITHDRAW_SENT =
        "Withdraw request is sent, amount will credit to your account within 24 hours";
    static constexpr std::string_view MSG_KYC_NOT_APPROVED =
        "Your KYC is not approved yet, please make sure your KYC details are filled";
    static constexpr std::string_view MSG_NO_RESPONSE = "Server response not found";

    WalletManager();
    ~WalletManager() override;

    void Start() override;

    void ShowScreen(WalletScreens screen);
    Node* GetScreen(WalletScreens screen) const;
    WalletScreens GetActiveScreen() const;
    void OnClickOnButton(const std::string& eventName);
    void ShowWebView(const std::string& orderId, const std::string& customerId, const std::string& amount);
    void OnClickOnBack();
    void FetchUserData();
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);
    // Change handlers of the bank and UPI switches (a radio pair).
    void banktoffle(bool isOn);
    void paytmtoggle1(bool isOn);

    // A typed amount as a whole number: digits only, at most MAX_AMOUNT_DIGITS; nullopt otherwise.
    static std::optional<long long> ParseAmount(std::string_view typed);
    // The whole-number part (toward zero) of a balance text; 0 when it is not a number.
    static long long WholePart(std::string_view balance);
    // The payment page of an order.
    static std::string PaymentAddress(const std::string& orderId, const std::string& customerId,
                                      const std::string& amount);

    // Bound from the template when the screen starts.
    std::array<Node*, WALLET_SCREEN_COUNT> screens{};
    Node* mainWallet = nullptr;
    Node* winWallet = nullptr;
    Node* bonus = nullptr;
    Node* virtualCoins = nullptr;
    Node* addMoneyInputField = nullptr;
    Node* withdrawMoneyInputField = nullptr;
    Node* mobilenumberInputField = nullptr;
    Node* banktoggle = nullptr;
    Node* paytmtoggle = nullptr;
    Node* tranformnew = nullptr;

    // A withdrawal request is waiting for its answer (a second press sends nothing).
    bool IsWithdrawRunning() const { return withdrawRunning_; }

private:
    void UpdateScreenGraphics(WalletScreens screen);
    void SubmitAddMoney();
    void SubmitWithdrawMoney();
    void Send(RequestType type, const std::string& body);
    void OnWithdrawAnswer(const std::string& answer);
    void OnLoginAnswer(const std::string& answer);
    // Turns a switch and runs its handler when the state changes.
    void SetToggle(Node* toggle, bool on);
    void ShowToggleState(Node* toggle);
    void BindButtons(Node& node);
    static void SetLabel(Node* label, const std::string& text);
    static std::string FieldText(const Node* field);
    static void ClearField(Node* field);

    bool withdrawRunning_ = false;
    HookScope hookScope_;  // the device's payment page reports
};

}  // namespace zentari
