/*
 * Drives the real wallet and redeem screens by firing their button events, then reads the outcome
 * from what those screens show. RunMoneyCommand waits for the hub, runs the deposit and goes on to
 * the withdrawal if the deposit did not fail. Between presses, WaitFor steps the host until a
 * condition holds or real time runs out. Screens are reached through static instance pointers that
 * can be null while a screen is closed, so the waits test them first.
 */
#include "HeadlessMoney.h"

#include <ostream>

#include "platform/Node.h"
#include "platform/device/BrowsingWebView.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RealTimePump.h"
#include "screens/MainMenuController.h"
#include "screens/MessageScript.h"
#include "session/GlobalGameManager.h"
#include "session/MoneyAmount.h"
#include "wallet/RedeemManager.h"
#include "wallet/WalletManager.h"

namespace zentari {
namespace {

using K = MainMenuScreens;
constexpr double kServerWait = 60;  // real seconds for any one answer

// The condition is tested before a frame is stepped, so one that already holds returns at once.
// False means the time ran out.
bool WaitFor(HeadlessHost& host, const std::function<bool()>& done, double seconds = kServerWait) {
    return RealTimePump(host, 1.0, {}).Until(done, seconds);
}

MainMenuController* Menu() { return MainMenuController::instance; }
// Also false while there is no menu, so a false result does not prove that the menu exists.
bool Loading() { return Menu() && Menu()->IsScreenActive(K::LoadingScreen); }
// Empty text stands both for no message box and for a box without text.
std::string Message() { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }

// Prints the account as the client holds it now and asks the server for nothing, so callers first
// wait for a refresh.
void Balances(std::ostream& out, const char* when) {
    const PlayerPersonalDetails& account = GlobalGameManager::instance->GetPlayerPersonalDetails();
    out << "balance " << when << ": deposit " << MoneyAmount::Shown(account.mainWallet) << ", winnings "
        << MoneyAmount::Shown(account.winWallet) << ", withdrawable "
        << MoneyAmount::Text(MoneyAmount::WithdrawableCents(account)) << std::endl;
}

// What the screen said to the last press: a message, else the newest toast.
std::string Said(HeadlessHost& host, size_t toastsBefore) {
    // A toast counts if the history has grown past the caller's earlier count: with 3 before and 3
    // now the result is empty, with 4 now it is the last one.
    if (!Message().empty()) return Message();
    const auto& toasts = host.GetToasts().History();
    return toasts.size() > toastsBefore ? toasts.back().text : std::string();
}

// Presses a control's event on a screen's handler, then waits out the button lock.
template <class Screen> void Press(HeadlessHost& host, Screen& screen, const std::string& event) {
    // The result is ignored: after 5 seconds the event is sent even if the lock still holds.
    WaitFor(host, [] { return !Menu()->ISButtonLock(); }, 5);
    screen.OnClickOnButton(event);
    host.Advance(0.1);
}

int Deposit(HeadlessHost& host, BrowsingWebView* browser, const std::string& amount, std::ostream& out) {
    GlobalGameManager::instance->currentscreen = static_cast<int>(WalletScreens::Menu);
    Menu()->ShowScreen(K::Wallet);
    if (!WaitFor(host, [] { return WalletManager::instance && !Loading(); })) {
        out << "deposit: the wallet did not open" << std::endl;
        return 1;
    }
    Balances(out, "before");
    WalletManager& wallet = *WalletManager::instance;
    Press(host, wallet, "addMoney");
    wallet.addMoneyInputField->input->SetText(amount);
    // Counted after the form is opened and before it is submitted, so an older toast is not taken
    // for the answer.
    const size_t toasts = host.GetToasts().History().size();
    Press(host, wallet, "submitAddMoney");
    // The page opens, or the form says why not.
    WaitFor(host, [&] { return !Said(host, toasts).empty() || (browser && browser->IsOpen() && !browser->IsLoading()); }, 20);
    // A wait that timed out ends here too, and the reason printed may then be empty.
    if (!browser || !browser->IsOpen() || browser->IsLoading()) {
        out << "deposit refused: " << Said(host, toasts) << std::endl;
        return 1;
    }
    // Taken before the form is sent: with 1 page finished so far, the wait below ends when the
    // count reaches 2.
    const size_t pages = browser->finishedUrls.size();
    if (!browser->SubmitForm("Pay") ||
        !WaitFor(host, [&] { return browser->finishedUrls.size() > pages; })) {
        out << "deposit: the payment page could not be paid (" << browser->LastError() << ")" << std::endl;
        return 1;
    }
    // The address must be read now, because the page closes by itself soon after. It alone decides
    // the exit status; the balances are just printed.
    const bool paid = browser->CurrentUrl().find("Welcome/payMentSucces/1") != std::string::npos;
    out << "answer: payment page ended " << (paid ? "paid" : "not paid") << std::endl;
    // The page closes by itself and the wallet asks for the balances again.
    WaitFor(host, [&] { return !browser->IsOpen() && WalletManager::instance && !Loading(); });
    Balances(out, "after");
    return paid ? 0 : 1;
}

int Withdraw(HeadlessHost& host, const std::string& method, const std::string& amount, std::ostream& out) {
    Menu()->ShowScreen(K::RedeemAmount);
    // The KYC details must have arrived as well, since the bank route depends on them.
    if (!WaitFor(host, [] { return RedeemManager::instanse && RedeemManager::instanse->kycDetails && !Loading(); })) {
        out << "withdraw: the redeem screen did not open" << std::endl;
        return 1;
    }
    Balances(out, "before");
    RedeemManager& redeem = *RedeemManager::instanse;
    const size_t toasts = host.GetToasts().History().size();
    if (method == "bank") {
        Press(host, redeem, "bankTransfer");
        // The instance is tested before the reference is used, because the press may have closed
        // the screen it refers to.
        if (!RedeemManager::instanse || redeem.currentActiveScreen != RedeemScreens::BanktransferScreen) {
            out << "withdraw refused: the bank transfer needs approved KYC" << std::endl;
            return 1;
        }
        redeem.withdrawAmountField->input->SetText(amount);
        Press(host, redeem, "BankWithdraw");
    } else {
        Press(host, redeem, "Paytm");
        redeem.withdrawPaytmField->input->SetText(amount);
        redeem.panMobileNumber->input->SetText(GlobalGameManager::instance->GetPlayerPersonalDetails().mobileNo);
        Press(host, redeem, "PaytmWithdraw");
    }
    host.Advance(0.3);
    const std::string question = Message();
    // rfind at position 0 is a prefix test, and an empty text fails it before back() is reached.
    // "Withdraw 50?" would pass; "Withdraw failed" would be reported as a refusal.
    if (!MessageScript::instance || question.rfind("Withdraw ", 0) != 0 || question.back() != '?') {
        out << "withdraw refused: " << Said(host, toasts) << std::endl;
        return 1;
    }
    out << "question: " << question << " yes" << std::endl;
    MessageScript::instance->OnClickOnYes();
    // Gives the question time to go away; while its text still shows, the wait below would take it
    // for the answer.
    host.Advance(0.3);
    if (!WaitFor(host, [] { return !Message().empty() && !Loading(); })) {
        out << "withdraw: no answer" << std::endl;
        return 1;
    }
    const std::string answer = Message();
    out << "answer: " << answer << std::endl;
    const bool sent = answer == RedeemManager::MSG_SUCCESS;
    // After a success the screen refreshes the account and goes to the hub.
    if (sent) WaitFor(host, [] { return Menu()->IsScreenActive(K::MainMenu) && !Loading(); }, 20);
    else if (answer == WalletManager::MSG_NOT_CONFIRMED) {
        // The balances printed after are the server's, once the link lets them through.
        host.Advance(1);
        // A redeem screen that has gone also ends the wait, as no refresh is left to follow.
        const bool refreshed = WaitFor(host, [] {
            return !RedeemManager::instanse || !RedeemManager::instanse->IsRefreshingBalances();
        });
        if (!refreshed) out << "balances not refreshed: the server did not answer" << std::endl;
    }
    Balances(out, "after");
    return sent ? 0 : 1;
}

}  // namespace

int RunMoneyCommand(HeadlessHost& host, BrowsingWebView* browser, const MoneyCommand& command, std::ostream& out) {
    if (!GlobalGameManager::instance ||
        !WaitFor(host, [] { return Menu() && Menu()->IsScreenActive(K::MainMenu) && !Loading() && !Menu()->ISButtonLock(); })) {
        out << "the hub did not come up" << std::endl;
        return 1;
    }
    int status = 0;
    if (!command.deposit.empty()) status = Deposit(host, browser, command.deposit, out);
    if (status == 0 && !command.withdrawMethod.empty()) {
        // Dismisses a message left by the deposit, which Withdraw would otherwise read as its own
        // question or answer.
        if (MessageScript::instance) MessageScript::instance->OnClickOnOk();
        Menu()->ShowScreen(K::MainMenu);
        WaitFor(host, [] { return Menu()->IsScreenActive(K::MainMenu) && !Menu()->ISButtonLock(); }, 5);
        status = Withdraw(host, command.withdrawMethod, command.withdrawAmount, out);
    }
    return status;
}

}  // namespace zentari
