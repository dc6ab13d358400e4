/*
 * Runs the wallet: four sub-screens under one node, of which ShowScreen leaves at most one active.
 * Button presses meet in OnClickOnButton; a deposit opens a payment page in the web view, while a
 * withdrawal is sent as a server request. Requests leave through Send and their answers return
 * through OnServerResponseFound, which hands them on by type. Balances come from the session's
 * account record, which a Login request refreshes when the screen starts, after the payment page
 * and after an accepted withdrawal. withdrawRunning_ holds back a second withdrawal until the
 * first is answered.
 */
#include "wallet/WalletManager.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "backend/AccountUpdate.h"
#include "backend/SignInRequests.h"
#include "backend/PaymentAddressCheck.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PercentEncode.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "screens/MenuHandller.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"
#include "wallet/Withdraw.h"

namespace zentari {

WalletManager* WalletManager::instance = nullptr;

namespace {
constexpr const char* kTag = "Wallet";
constexpr const char* kToggleOn = "art/UI/ToggleOn.png";
constexpr const char* kToggleOff = "art/UI/ToggleOff.png";
// A switch whose method is enabled is drawn at this scale; a disabled one gets scale 0 and so
// disappears.
constexpr float kSwitchScale = 2.0f;

// The order must follow WalletScreens, because the enum value is used as the index into screens.
constexpr std::array<const char*, WALLET_SCREEN_COUNT> kScreenNames = {"Menu", "AddMoney", "WithdrawMoney", "WebView"};

// Can be null, so callers test it before use.
MainMenuController* Menu() { return MainMenuController::instance; }

void Toast(const std::string& text) {
    if (auto* device = NativeFunctionalityIntegration::SharedInstance()) device->showToastMessage(text);
    else LogInfo(kTag, "toast: ", text);
}

// The action goes to the message box; without a menu the text is only logged and the action does
// not run.
void ShowOk(const std::string& text, MainMenuController::Action action = [] {}) {
    if (Menu()) Menu()->ShowMessage(text, std::move(action), "OK");
    else LogInfo(kTag, text);
}

void BackToHub() {
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::MainMenu);
}


// "success" as text, read as a whole number (1 or "1").
std::optional<long long> SuccessNumber(const ServerAnswer& reply) {
    if (!reply.json.is_object()) return std::nullopt;
    auto it = reply.json.find("success");
    if (it == reply.json.end()) return std::nullopt;
    std::string text = JsonText(*it);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    text = text.substr(start);
    // Eighteen characters at most keep the value inside long long, so strtoll cannot overflow.
    if (text.empty() || text.size() > 18) return std::nullopt;
    // Skips one sign; a sign with nothing after it is not a number.
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    // Only digits may follow, so "1.0" and "1x" give nullopt, where strtoll alone would read both
    // as 1.
    for (size_t k = i; k < text.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return std::nullopt;
    return std::strtoll(text.c_str(), nullptr, 10);
}
}  // namespace

WalletManager::WalletManager() {
    instance = this;
    if (auto* device = NativeFunctionalityIntegration::SharedInstance()) {
        hookScope_.Fill(device->paymentPageEnded, [this] { OnClickOnBack(); });
        // Acts only while the web view sub-screen is still up. If the player has already gone back
        // to Menu, another back step would leave the wallet for the hub.
        hookScope_.Fill(device->webViewClosedByItself, [this] {
            if (GetActiveScreen() == WalletScreens::WebView) OnClickOnBack();
        });
    }
}

WalletManager::~WalletManager() {
    // The back step registered in Start captures this object, so it is replaced with an empty one
    // before the object goes.
    if (Menu()) Menu()->SetBackStep(MainMenuScreens::Wallet, {});
    // The payment page never outlives the wallet.
    if (auto* device = NativeFunctionalityIntegration::SharedInstance()) device->CloseWebView();
    // Cleared only if it still points here, so a newer wallet screen keeps its registration.
    if (instance == this) instance = nullptr;
}

// Walks the whole tree, so the buttons of all sub-screens reach the same handler and are told
// apart by event name. Buttons without a name are left unbound.
void WalletManager::BindButtons(Node& node) {
    if (node.button && !node.button->eventName.empty()) {
        node.button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
    for (const auto& child : node.Children()) BindButtons(*child);
}

void WalletManager::Start() {
    Node& root = GetNode();
    for (int i = 0; i < WALLET_SCREEN_COUNT; ++i) screens[static_cast<size_t>(i)] = root.Find(kScreenNames[static_cast<size_t>(i)]);
    // Gives null for a missing sub-screen or part; the methods that use these nodes check for
    // null.
    auto in = [this](WalletScreens screen, const char* name) -> Node* {
        Node* sub = GetScreen(screen);
        return sub ? sub->FindDescendant(name) : nullptr;
    };
    mainWallet = in(WalletScreens::Menu, "MainWallet");
    winWallet = in(WalletScreens::Menu, "WinWallet");
    bonus = in(WalletScreens::Menu, "Bonus");
    virtualCoins = in(WalletScreens::Menu, "VirtualCoins");
    addMoneyInputField = in(WalletScreens::AddMoney, "AmountInput");
    withdrawMoneyInputField = in(WalletScreens::WithdrawMoney, "AmountInput");
    mobilenumberInputField = in(WalletScreens::WithdrawMoney, "UpiAddress");
    banktoggle = in(WalletScreens::WithdrawMoney, "BankToggle");
    paytmtoggle = in(WalletScreens::WithdrawMoney, "UpiToggle");
    tranformnew = in(WalletScreens::WebView, "tranformnew");
    BindButtons(root);
    for (Node* toggle : {banktoggle, paytmtoggle}) {
        if (!toggle || !toggle->toggle) continue;
        const bool isBank = toggle == banktoggle;
        // Handles a change reported by the switch itself. SetToggle writes isOn directly and calls
        // the same two handlers, so both routes keep the pair in step.
        toggle->toggle->listener = [this, toggle, isBank](bool on) {
            ShowToggleState(toggle);
            if (isBank) banktoffle(on);
            else paytmtoggle1(on);
        };
        ShowToggleState(toggle);
    }
    if (Menu()) Menu()->SetBackStep(MainMenuScreens::Wallet, [this] { OnClickOnBack(); });

    // The session can name the sub-screen to open with; a value outside the range falls back to 0,
    // the Menu.
    int first = GlobalGameManager::instance ? GlobalGameManager::instance->currentscreen : 0;
    if (first < 0 || first >= WALLET_SCREEN_COUNT) first = 0;
    // Hidden before the first sub-screen is filled, which shows it again when UPI is chosen.
    if (mobilenumberInputField) mobilenumberInputField->scale = {0, 0};
    ShowScreen(static_cast<WalletScreens>(first));
    // Comes last: the sub-screen is first filled from the stored record, then drawn again when the
    // Login answer arrives.
    FetchUserData();
}

Node* WalletManager::GetScreen(WalletScreens screen) const {
    const int i = static_cast<int>(screen);
    return i >= 0 && i < WALLET_SCREEN_COUNT ? screens[static_cast<size_t>(i)] : nullptr;
}

// The active sub-screen is not stored but read from the nodes, so ShowScreen is the one place that
// changes it. With none active the answer is Menu.
WalletScreens WalletManager::GetActiveScreen() const {
    for (int i = 0; i < WALLET_SCREEN_COUNT; ++i) {
        Node* sub = screens[static_cast<size_t>(i)];
        if (sub && sub->ActiveSelf()) return static_cast<WalletScreens>(i);
    }
    return WalletScreens::Menu;
}

// Switches everything off before switching one on, then fills it. Showing the sub-screen already
// open is therefore a redraw, which also clears its amount field; read typed text before calling
// this.
void WalletManager::ShowScreen(WalletScreens screen) {
    for (Node* sub : screens)
        if (sub) sub->SetActive(false);
    if (Node* sub = GetScreen(screen)) sub->SetActive(true);
    UpdateScreenGraphics(screen);
}

void WalletManager::SetLabel(Node* label, const std::string& text) {
    if (label && label->text) label->text->content = text;
}

// Prefers the typed content of an input over a plain label; a missing node reads as empty text.
std::string WalletManager::FieldText(const Node* field) {
    if (!field) return "";
    if (field->input) return field->input->content;
    return field->text ? field->text->content : "";
}

void WalletManager::ClearField(Node* field) {
    if (field && field->input) field->input->SetText("");
}

void WalletManager::UpdateScreenGraphics(WalletScreens screen) {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    switch (screen) {
        case WalletScreens::Menu:
            // "000" is the record's "not known yet"; shown as a number it reads as a fault.
            SetLabel(mainWallet, MenuHandller::ShownBalance(account.mainWallet));
            SetLabel(winWallet, MenuHandller::ShownBalance(account.winWallet));
            SetLabel(bonus, MenuHandller::ShownBalance(account.bonus));
            SetLabel(virtualCoins, MenuHandller::ShownBalance("000"));
            break;
        case WalletScreens::AddMoney: {
            Node* sub = GetScreen(screen);
            SetLabel(sub ? sub->FindDescendant("Desc") : nullptr,
                     std::string(MSG_MIN_DEPOSIT) + std::to_string(MIN_AMOUNT_TO_DEPOSIT));
            ClearField(addMoneyInputField);
            break;
        }
        case WalletScreens::WithdrawMoney: {
            Node* sub = GetScreen(screen);
            // Only whole units count: a balance of 250.75 becomes 250, both in the text shown and
            // in the comparison with the minimum.
            const long long w = WholePart(account.winWallet);
            SetLabel(sub ? sub->FindDescendant("CurrentBalance") : nullptr, "Withdrawable Amount : " + std::to_string(w));
            const std::string minimum = std::to_string(MIN_AMOUNT_TO_WITHDRAW);
            SetLabel(sub ? sub->FindDescendant("Desc") : nullptr,
                     w >= MIN_AMOUNT_TO_WITHDRAW
                         ? "You can withdraw minimum of " + minimum + " and maximum " + std::to_string(w)
                         : "Minimum withdrawable amount is " + minimum + ", you dont have sufficient balance to withdraw");
            ClearField(withdrawMoneyInputField);
            // Each switch is shown and on when its method is enabled; with both, UPI ends chosen.
            if (banktoggle) {
                banktoggle->scale = session->enableBankTransfer ? Vec2{kSwitchScale, kSwitchScale} : Vec2{0, 0};
                SetToggle(banktoggle, session->enableBankTransfer);
            }
            if (paytmtoggle) {
                paytmtoggle->scale = session->EnableUPITransfer ? Vec2{kSwitchScale, kSwitchScale} : Vec2{0, 0};
                // With both methods enabled, the bank switch has just been turned on. Turning this
                // one on calls paytmtoggle1, which turns the bank switch off again and shows the
                // address field.
                SetToggle(paytmtoggle, session->EnableUPITransfer);
            }
            break;
        }
        case WalletScreens::WebView: break;
    }
}

void WalletManager::ShowToggleState(Node* toggle) {
    if (!toggle || !toggle->toggle) return;
    if (!toggle->picture) toggle->picture.emplace();
    toggle->picture->path = toggle->toggle->isOn ? kToggleOn : kToggleOff;
}

// Changes a switch from code. Returning when the state already matches is what ends the calls
// between the two handlers, since each sets the other switch; for the same reason isOn must be
// written before the handler is called.
void WalletManager::SetToggle(Node* toggle, bool on) {
    if (!toggle || !toggle->toggle || toggle->toggle->isOn == on) return;
    toggle->toggle->isOn = on;
    ShowToggleState(toggle);
    if (toggle == banktoggle) banktoffle(on);
    else if (toggle == paytmtoggle) paytmtoggle1(on);
}

// Keeps the two switches acting as a pair: turning one on turns the other off, and turning one off
// turns the other on. The UPI address field is hidden while the bank is chosen.
void WalletManager::banktoffle(bool isOn) {
    GlobalGameManager* session = GlobalGameManager::instance;
    // With UPI disabled there is nothing to change to, so a press that turned the bank switch off
    // is undone.
    if (session && !session->EnableUPITransfer) {
        SetToggle(banktoggle, true);
        return;
    }
    if (isOn) {
        SetToggle(paytmtoggle, false);
        if (mobilenumberInputField) mobilenumberInputField->scale = {0, 0};
    } else {
        if (mobilenumberInputField) mobilenumberInputField->scale = {1, 1};
        SetToggle(paytmtoggle, true);
    }
}

// The counterpart of banktoffle, with the address field shown when on and hidden when off. Without
// a session neither handler treats a method as disabled.
void WalletManager::paytmtoggle1(bool isOn) {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (session && !session->enableBankTransfer) {
        SetToggle(paytmtoggle, true);
        return;
    }
    if (isOn) {
        SetToggle(banktoggle, false);
        if (mobilenumberInputField) mobilenumberInputField->scale = {1, 1};
    } else {
        if (mobilenumberInputField) mobilenumberInputField->scale = {0, 0};
        SetToggle(banktoggle, true);
    }
}

void WalletManager::OnClickOnButton(const std::string& eventName) {
    MainMenuController* menu = Menu();
    // Presses made while the menu's button lock is held are dropped; the lock is taken below,
    // before the action runs.
    if (menu && menu->ISButtonLock()) return;
    MainMenuSound::Click();
    if (menu) menu->ToggleButtonLock(true);
    GlobalGameManager* session = GlobalGameManager::instance;

    if (eventName == "back") {
        OnClickOnBack();
    } else if (eventName == "addMoney") {
        ShowScreen(WalletScreens::AddMoney);
    } else if (eventName == "watchvideo") {
        const std::string link = session ? session->youtubewithdrawlink : std::string();
        NativeFunctionalityIntegration::OpenOutsideLink(link);
    } else if (eventName == "withdrawMoney") {
        // Withdrawing needs an approved KYC. Otherwise the player is offered the KYC screen, and
        // Cancel leaves the wallet as it is.
        if (session && session->GetPlayerPersonalDetails().isKycApproved) {
            ShowScreen(WalletScreens::WithdrawMoney);
        } else if (menu) {
            menu->ShowMessage(
                std::string(MSG_KYC_NOT_APPROVED), [] { if (Menu()) Menu()->ShowScreen(MainMenuScreens::KYC); }, [] {},
                "KYC", "Cancel");
        }
    } else if (eventName == "redeem") {
        if (menu) menu->ShowScreen(MainMenuScreens::RedeemAmount);
    } else if (eventName == "submitAddMoney") {
        SubmitAddMoney();
    } else if (eventName == "submitWithdrawMoney") {
        SubmitWithdrawMoney();
    }
}

// Accepts digits only: no sign, space or decimal point. "150" builds up as 1, 15, 150. Leading
// zeros are accepted, and the length is checked first, so the value never has more than
// MAX_AMOUNT_DIGITS digits.
std::optional<long long> WalletManager::ParseAmount(std::string_view typed) {
    if (typed.empty() || typed.size() > MAX_AMOUNT_DIGITS) return std::nullopt;
    long long value = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

long long WalletManager::WholePart(std::string_view balance) {
    // strtod needs a terminating zero, which a string_view does not promise, so the text is
    // copied.
    const std::string text(balance);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    // Text that does not start with a number counts as 0, as do infinities and NaN. Below 1e15 a
    // double still holds whole numbers exactly and the cast fits in long long.
    if (end == begin || !std::isfinite(value) || std::fabs(value) >= 1e15) return 0;
    return static_cast<long long>(std::trunc(value));
}

// Each part is percent-encoded so that a slash inside an id cannot start a new path segment.
// Nothing is put between the base and the order id, so the base has to bring its own separator.
std::string WalletManager::PaymentAddress(const std::string& orderId, const std::string& customerId,
                                          const std::string& amount) {
    return GameConstant::PAYTM_PAYMENT_URL() + PercentEncode(orderId) + "/" + PercentEncode(customerId) + "/" +
           PercentEncode(amount);
}

void WalletManager::SubmitAddMoney() {
    // The page of an earlier press is still open: nothing more.
    if (GetActiveScreen() == WalletScreens::WebView) return;
    // Read before ShowScreen is called. The typed text itself is passed on to the payment page;
    // ParseAmount only decides whether it is acceptable.
    const std::string typed = FieldText(addMoneyInputField);
    if (typed.empty()) return Toast(std::string(MSG_ENTER_DEPOSIT));
    const std::optional<long long> amount = ParseAmount(typed);
    if (!amount) return Toast(std::string(MSG_ENTER_DEPOSIT));
    if (*amount < MIN_AMOUNT_TO_DEPOSIT) {
        return Toast(std::string(MSG_MIN_DEPOSIT) + std::to_string(MIN_AMOUNT_TO_DEPOSIT));
    }
    // Making the web view sub-screen active is also what stops a second press at the check above.
    ShowScreen(WalletScreens::WebView);
    const std::string orderId = Utility::GetOrderId("A", 14);
    const std::string userId = GlobalGameManager::instance ? GlobalGameManager::instance->GetPlayerPersonalDetails().userId : "";
    ShowWebView(orderId, userId, typed);
}

void WalletManager::ShowWebView(const std::string& orderId, const std::string& customerId, const std::string& amount) {
    if (GetActiveScreen() != WalletScreens::WebView) ShowScreen(WalletScreens::WebView);
    const std::string url = PaymentAddress(orderId, customerId, amount);
    // Checked before anything is opened. A refused address returns the player to Menu with a
    // message, and the log line leaves the address out.
    if (!IsAllowedPaymentAddress(url)) {
        LogWarning(kTag, "payment page not opened: the address is not secure");
        ShowScreen(WalletScreens::Menu);
        return ShowOk(std::string(WebServices::INSECURE_PAYMENT_ADDRESS));
    }
    auto* device = NativeFunctionalityIntegration::SharedInstance();
    if (!device || !device->OpenWebView(url, tranformnew)) {
        // Without a page there is nothing to wait for.
        ShowScreen(WalletScreens::AddMoney);
    }
}

// One step back from wherever the wallet is: Menu leaves for the hub, the other sub-screens return
// to Menu.
void WalletManager::OnClickOnBack() {
    switch (GetActiveScreen()) {
        case WalletScreens::Menu: BackToHub(); break;
        case WalletScreens::WebView:
            // A payment may have gone through while the page was open, so the balances are asked
            // for again; OnLoginAnswer redraws the sub-screen when they come.
            FetchUserData();
            if (auto* device = NativeFunctionalityIntegration::SharedInstance()) device->CloseWebView();
            ShowScreen(WalletScreens::Menu);
            break;
        default: ShowScreen(WalletScreens::Menu); break;
    }
}

// Checks run from session and KYC to the typed amount and the UPI address, and each failure
// returns before anything is sent.
void WalletManager::SubmitWithdrawMoney() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    if (withdrawRunning_) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // Tested again although the button that leads here tests it, because the method is public or
    // can be reached with the record changed since.
    if (!account.isKycApproved) {
        if (Menu()) Menu()->ShowScreen(MainMenuScreens::KYC);
        return;
    }
    const std::string typed = FieldText(withdrawMoneyInputField);
    if (typed.empty()) return Toast(std::string(MSG_ENTER_WITHDRAW));
    const std::optional<long long> amount = ParseAmount(typed);
    if (!amount) return Toast(std::string(MSG_ENTER_WITHDRAW));
    if (*amount < MIN_AMOUNT_TO_WITHDRAW) {
        return Toast(std::string(MSG_MIN_WITHDRAW) + std::to_string(MIN_AMOUNT_TO_WITHDRAW));
    }
    // A missing switch counts as not chosen, which makes the withdrawal a bank one.
    const bool upi = paytmtoggle && paytmtoggle->toggle && paytmtoggle->toggle->isOn;
    const std::string upiAddress = FieldText(mobilenumberInputField);
    if (upi && upiAddress.empty()) return Toast(std::string(MSG_ENTER_UPI));

    Withdraw body;
    body.userId = account.userId;
    body.withdrawAmount = typed;
    body.paymentType = upi ? "paytm" : "bank";
    // For UPI this field carries the typed address; for the bank it carries the account's mobile
    // number.
    body.userMobileNo = upi ? upiAddress : account.mobileNo;
    body.orderId = Utility::GetOrderId("B", 14);
    // Set before Send, which clears it at once when there is no request pipeline; set afterwards,
    // it would stay true and block later withdrawals.
    withdrawRunning_ = true;
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::LoadingScreen);
    Send(RequestType::WithdrawBank, ToJson(body));
}

// Refreshes the balances by signing in again with the stored account; the answer is handled in
// OnLoginAnswer.
void WalletManager::FetchUserData() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::LoadingScreen);
    Send(RequestType::Login, ToJson(AccountUpdate::StoredAccountLogin(session->GetPlayerPersonalDetails())));
}

void WalletManager::Send(RequestType type, const std::string& body) {
    // No answer will come in this case, so the loading screen and the withdrawal flag are undone
    // here.
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        if (Menu()) Menu()->DestroyScreen(MainMenuScreens::LoadingScreen);
        if (type == RequestType::WithdrawBank) withdrawRunning_ = false;
        return;
    }
    // The answer can arrive after this screen is destroyed. The token is captured by value and
    // tested before any member is touched.
    const LifeToken alive = Life().Token();
    WebServices::instance->SendRequest(
        type, body, true, true,
        [this, alive](RequestType kind, const std::string& answer, bool show, const std::string& error) {
            if (!alive) {
                // The overlay was this screen's; it goes even when the screen went first.
                if (Menu()) Menu()->DestroyScreen(MainMenuScreens::LoadingScreen);
                return;
            }
            OnServerResponseFound(kind, answer, show, error);
        });
}

void WalletManager::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                          const std::string& errorText) {
    if (Menu()) Menu()->DestroyScreen(MainMenuScreens::LoadingScreen);
    // Cleared ahead of the early returns below; otherwise a failed request would block withdrawals
    // for as long as this screen lives.
    if (type == RequestType::WithdrawBank) withdrawRunning_ = false;
    if (!errorText.empty()) {
        // With isShowErrorMessage false the failure passes without a message and the wallet stays
        // where it is.
        if (isShowErrorMessage) ShowOk(errorText, BackToHub);
        return;
    }
    if (answer.empty()) {
        if (isShowErrorMessage) ShowOk(std::string(MSG_NO_RESPONSE), BackToHub);
        return;
    }
    switch (type) {
        case RequestType::WithdrawBank: OnWithdrawAnswer(answer); break;
        case RequestType::Login: OnLoginAnswer(answer); break;
        default: break;
    }
}

void WalletManager::OnWithdrawAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    // Both the status and "success" must be 1. A "success" that is missing or not a whole number
    // gives nullopt, which does not equal 1.
    if (StatusIsOne(reply.json) && SuccessNumber(reply) == 1) {
        ShowOk(std::string(MSG_WITHDRAW_SENT));
        // Menu appears first with the stored balances and is drawn again once this request is
        // answered.
        FetchUserData();
        ShowScreen(WalletScreens::Menu);
        return;
    }
    std::string reason;
    if (reply.json.is_object()) {
        if (auto it = reply.json.find("msg"); it != reply.json.end()) reason = JsonText(*it);
    }
    // The server's own reason is preferred, with a general message when it gives none. The
    // withdrawal sub-screen stays open with the typed amount.
    ShowOk(reason.empty() ? std::string(MSG_NO_RESPONSE) : reason);
}

void WalletManager::OnLoginAnswer(const std::string& answer) {
    GlobalGameManager* session = GlobalGameManager::instance;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!session) return;
    // A copy is filled and stored only once the answer proves usable, so a refused or unreadable
    // answer leaves the session's record as it was.
    PlayerPersonalDetails record = session->GetPlayerPersonalDetails();
    std::string why;
    const auto read = AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::Keep, &why);
    if (read == AccountUpdate::LoginAnswer::Refused) return;
    if (read == AccountUpdate::LoginAnswer::Unusable) {
        LogWarning(kTag, "balance answer not used: ", why);
        return ShowOk(std::string(MSG_NO_RESPONSE), BackToHub);
    }
    session->SetPlayerPersonalDetails(record);
    // Shows the same sub-screen again so that its labels take the new balances.
    ShowScreen(GetActiveScreen());
}

}  // namespace zentari
