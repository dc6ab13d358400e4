/*
 * Runs the withdrawal screens: it shows the withdrawable amount, checks what the player typed,
 * asks for confirmation and sends the request. Start binds the nodes and launches Open, which
 * refreshes the account before fetching the KYC details. A withdrawal passes from BankWithdraw or
 * PaytmWithdraw through Confirm and SendWithdrawal to Send, whose answers come back through
 * OnServerResponseFound and go on to a handler for their type. withdrawRunning_ holds off a second
 * withdrawal while one is under way, and withdrawKeys_ supplies the key each one carries. Amounts
 * are compared in whole cents.
 */
#include "wallet/RedeemManager.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "backend/AccountUpdate.h"
#include "accounts/KYCScreens2.h"
#include "accounts/ProfileManager.h"
#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "platform/Device.h"
#include "platform/FloatChars.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"
#include "backend/AccountRefresh.h"
#include "session/MoneyAmount.h"
#include "wallet/WalletManager.h"
#include "wallet/Withdraw.h"
#include "wallet/WithdrawPaytm.h"

namespace zentari {

RedeemManager* RedeemManager::instanse = nullptr;

namespace {
constexpr const char* kTag = "Redeem";
using Kit = MenuScreenKit;

// Bind and showScreen index by the RedeemScreens value, so the order here must match that enum.
constexpr std::array<const char*, REDEEM_SCREEN_COUNT> kScreenNames = {
    "WithdrawalScreen", "PaytmScreen", "BanktransferScreen", "WithdrawalHistoryScreen"};

MainMenuController* Menu() { return MainMenuController::instance; }

// An input wins over a label when a node has both, and a missing node reads as empty text.
// SetEntry follows the same order.
std::string EntryText(const Node* entry) {
    if (!entry) return {};
    if (entry->input) return entry->input->content;
    return entry->text ? entry->text->content : std::string();
}

void SetEntry(Node* entry, const std::string& value) {
    if (!entry) return;
    if (entry->input) entry->input->SetText(value);
    else if (entry->text) entry->text->content = value;
}

}  // namespace

RedeemManager::RedeemManager() { instanse = this; }

RedeemManager::~RedeemManager() {
    // A newer instance may already have taken the pointer; then it is left alone.
    if (instanse == this) instanse = nullptr;
}

std::optional<float> RedeemManager::ReadAmount(std::string_view typed) {
    const std::optional<long long> cents = MoneyAmount::ReadTyped(typed, 2);
    if (!cents) return std::nullopt;
    // The division is done in double and rounded to float once: 1250 cents give 12.5.
    return static_cast<float>(static_cast<double>(*cents) / 100.0);
}

std::string RedeemManager::ConfirmationText(long long cents, bool bank, const std::string& destination) {
    const std::string amount = MoneyAmount::Text(cents);
    if (!bank) return "Withdraw " + amount + " to the Paytm wallet of " + destination + "?";
    // Only the last four characters of the account number are shown. A shorter one, including the
    // empty text passed while no KYC details are held, gets the wording without a number.
    if (destination.size() < 4) return "Withdraw " + amount + " to your bank account?";
    return "Withdraw " + amount + " to the bank account ending " + destination.substr(destination.size() - 4) + "?";
}

std::string RedeemManager::GeneralText(float value) {
    char buffer[32];
    const auto written = GeneralToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

void RedeemManager::Bind() {
    // bound_ is set only once there is a node, so a call that comes too early can be repeated,
    // while a later call cannot bind the buttons twice.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    for (int i = 0; i < REDEEM_SCREEN_COUNT; ++i) screens[static_cast<size_t>(i)] = root.Find(kScreenNames[static_cast<size_t>(i)]);
    // Looks inside one sub-screen only, because the Paytm and the bank screen both have an entry
    // called "Amount".
    auto in = [this](RedeemScreens screen, const char* name) -> Node* {
        Node* sub = screens[static_cast<size_t>(screen)];
        return sub ? sub->FindDescendant(name) : nullptr;
    };
    withdrawPaytmField = in(RedeemScreens::PaytmScreen, "Amount");
    panMobileNumber = in(RedeemScreens::PaytmScreen, "Mobile");
    withdrawAmountField = in(RedeemScreens::BanktransferScreen, "Amount");
    accoundHolderName = in(RedeemScreens::BanktransferScreen, "AccountHolderName");
    accountNumber = in(RedeemScreens::BanktransferScreen, "AccountNumber");
    bankName = in(RedeemScreens::BanktransferScreen, "BankName");
    IfscCode = in(RedeemScreens::BanktransferScreen, "IfscCode");
    // The bank details come from the identity checks; they are shown, not typed.
    for (Node* entry : {accoundHolderName, accountNumber, bankName, IfscCode})
        if (entry && entry->input) entry->input->interactable = false;
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
}

void RedeemManager::Start() {
    // Must come first: ReadRedeemable and showScreen work on the nodes found here. The amount is
    // then filled from the account already held, before the server has answered.
    Bind();
    redeemPaytmMinimumAmount = REDEEM_PAYTM_MINIMUM_AMOUNT;
    redeemMinimumAmount = REDEEM_MINIMUM_AMOUNT;
    ReadRedeemable();
    showScreen(RedeemScreens::WithdrawalScreen);
    StartRoutine(Open());
}

Routine RedeemManager::Open() {
    // The amount offered is the server's (winnings won since the last sign-in count at once);
    // the loading overlay stays until it and the KYC record are here.
    Kit::ShowLoading();
    // ReadRedeemable is handed over as the callback that redraws the amount. The KYC request waits
    // until this refresh has ended.
    co_await AccountRefresh::UntilAnswered(*this, [this] { ReadRedeemable(); }, 1);
    Init();
    // The KYC answer takes the overlay away; without a request on its way, it goes now.
    if (!kycFetching_) Kit::HideLoading();
}

void RedeemManager::ReadRedeemable() {
    // The one rule of what can be withdrawn, the amount the wallet's form shows too.
    GlobalGameManager* session = GlobalGameManager::instance;
    // Without a session the amount is 0. The label is written from the cents, so the float's
    // rounding never reaches it.
    const long long cents = session ? MoneyAmount::WithdrawableCents(session->GetPlayerPersonalDetails()) : 0;
    totalRedeemableWallet = static_cast<float>(static_cast<double>(cents) / 100.0);
    if (Node* amount = screens[0] ? screens[0]->FindDescendant("Amount") : nullptr) {
        Kit::SetLabel(amount, MoneyAmount::Text(cents));
    }
}

void RedeemManager::Init() {
    // Details with a user id count as loaded. After a refused or failed fetch there are none, so
    // the next call asks again.
    if (kycDetails && !kycDetails->userId.empty()) return;
    UserIdData body;
    if (GlobalGameManager::instance) body.userId = GlobalGameManager::instance->GetPlayerPersonalDetails().userId;
    Send(RequestType::GetKycDetails, ToJson(body), true);
}

void RedeemManager::OnKycTabClosed() {
    // Without this reset Init would return at once and keep showing the bank details from before
    // the tab was opened.
    kycDetails.reset();
    Init();
}

void RedeemManager::showScreen(RedeemScreens screen) {
    // Everything is hidden before one screen is shown, so two are never active together. A value
    // out of range leaves all of them hidden and currentActiveScreen as it was.
    for (Node* sub : screens)
        if (sub) sub->SetActive(false);
    const int i = static_cast<int>(screen);
    if (i < 0 || i >= REDEEM_SCREEN_COUNT) return;
    if (Node* sub = screens[static_cast<size_t>(i)]) sub->SetActive(true);
    currentActiveScreen = screen;
    if (screen == RedeemScreens::BanktransferScreen) {
        // Nothing chosen yet: an empty entry with its hint, not a "0" to delete first.
        SetEntry(withdrawAmountField, selectedAmount > 0 ? GeneralText(selectedAmount) : std::string());
    } else {
        // Going to any screen but the bank one forgets the chosen amount, so the bank entry starts
        // empty next time.
        selectedAmount = 0;
    }
}

void RedeemManager::showBankStatus() {
    if (!kycDetails) return;
    SetEntry(accoundHolderName, kycDetails->accountHolderName);
    SetEntry(accountNumber, kycDetails->accountNo);
    SetEntry(bankName, kycDetails->bankName);
    SetEntry(IfscCode, kycDetails->ifscCode);
    // BankWithdraw sends this number in its request body.
    if (GlobalGameManager::instance) userMobileNumber = GlobalGameManager::instance->GetPlayerPersonalDetails().mobileNo;
}

// Event names must match the template's letter for letter, "withdralHistory" included. Kit::Press
// can turn a click down, and then nothing happens. The bank screen needs an approved KYC and
// otherwise leads to the KYC screen; the Paytm screen opens without that check.
void RedeemManager::OnClickOnButton(const std::string& eventName) {
    if (!Kit::Press()) return;
    MainMenuController* menu = Menu();
    GlobalGameManager* session = GlobalGameManager::instance;
    const bool kycApproved = session && session->GetPlayerPersonalDetails().isKycApproved;
    if (eventName == "Paytm") {
        showScreen(RedeemScreens::PaytmScreen);
    } else if (eventName == "bankTransfer") {
        if (kycApproved) showScreen(RedeemScreens::BanktransferScreen);
        else if (menu) menu->ShowScreen(MainMenuScreens::KYC);
    } else if (eventName == "withdralHistory") {
        showScreen(RedeemScreens::WithdrawalHistoryScreen);
    } else if (eventName == "kyc_bank") {
        if (!menu) return;
        menu->defaultKycScreen = static_cast<int>(KYCScreens2::BankDetails);
        menu->isComeFromRedeem = true;
        // The tab that reads both, over this screen; it comes back here when it is done.
        if (ProfileManager* tabs = ProfileManager::Create(GetNode())) {
            // The player may have changed the bank details in the tab, so closing it fetches them
            // again.
            tabs->closedOverRedeem = Scoped([this] { OnKycTabClosed(); });
            tabs->Init(ProfileScreens::Kyc);
        }
    } else if (eventName == "back") {
        // Goes back in two steps: from a sub-screen to the first withdrawal screen, and from there
        // to the main menu.
        if (currentActiveScreen != RedeemScreens::WithdrawalScreen) showScreen(RedeemScreens::WithdrawalScreen);
        else if (menu) menu->ShowScreen(MainMenuScreens::MainMenu);
    } else if (eventName == "BankWithdraw") {
        BankWithdraw();
    } else if (eventName == "PaytmWithdraw") {
        PaytmWithdraw();
    }
}

void RedeemManager::BankWithdraw() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || withdrawRunning_) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // Approval is tested again here, since the account may have been updated after the bank screen
    // was opened.
    if (!account.isKycApproved) {
        if (Menu()) Menu()->ShowScreen(MainMenuScreens::KYC);
        return;
    }
    const std::string typed = EntryText(withdrawAmountField);
    const std::optional<long long> cents = MoneyAmount::ReadTyped(typed, 2);
    if (!cents || *cents == 0) return Kit::ShowOk(std::string(MSG_ENTER_AMOUNT));
    const long long total = MoneyAmount::WithdrawableCents(account);
    // Both limits are inclusive and compared in cents. With a minimum of 200, that is 20000 cents,
    // a typed 199.99 is 19999 and is refused. When the withdrawable total is below the minimum, no
    // amount passes.
    if (*cents > total || *cents < static_cast<long long>(redeemMinimumAmount) * 100) {
        return Kit::ShowOk(std::string(MSG_BETWEEN) + GeneralText(redeemMinimumAmount) + " to " + MoneyAmount::Text(total));
    }
    Withdraw body;
    body.userId = account.userId;
    body.withdrawAmount = typed;
    body.paymentType = "bank";
    body.userMobileNo = userMobileNumber;
    // The body is kept as a function of its key, because the key is chosen only when the request
    // is sent. SendWithdrawal calls it twice, first with an empty key and then with the real one;
    // each call overwrites the key, so the first leaves no trace in the second.
    Confirm(ConfirmationText(*cents, true, kycDetails ? kycDetails->accountNo : std::string()), RequestType::WithdrawBank,
            [body](const std::string& key) mutable {
                body.idempotencyKey = key;
                return ToJson(body);
            });
}

void RedeemManager::PaytmWithdraw() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || withdrawRunning_) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    const std::string typed = EntryText(withdrawPaytmField);
    const std::optional<long long> cents = MoneyAmount::ReadTyped(typed, 2);
    if (!cents || *cents == 0) return Kit::ShowOk(std::string(MSG_ENTER_AMOUNT));
    // The checks run from the amount to the mobile number, and the first that fails shows its
    // message and ends the attempt. Nothing has been sent by then.
    if (*cents < static_cast<long long>(redeemPaytmMinimumAmount) * 100) {
        return Kit::ShowOk(std::string(MSG_PAYTM_MINIMUM) +
                           std::to_string(static_cast<long long>(redeemPaytmMinimumAmount)));
    }
    if (*cents > MoneyAmount::WithdrawableCents(account)) return Kit::ShowOk(std::string(MSG_PAYTM_TOTAL));
    const std::string mobile = EntryText(panMobileNumber);
    if (!Utility::IsValidMobileNo(mobile)) return Kit::ShowOk(std::string(MSG_PAYTM_MOBILE));
    const std::string question = ConfirmationText(*cents, false, mobile);
    // An amount above the direct limit goes out as a WithdrawBank request with payment type
    // "paytm", so its answer is handled by OnWithdrawBankAnswer. An amount exactly at the limit
    // still takes the direct WithdrawPaytm request.
    if (*cents > static_cast<long long>(PAYTM_DIRECT_LIMIT) * 100) {
        Withdraw body;
        body.userId = account.userId;
        body.withdrawAmount = typed;
        body.paymentType = "paytm";
        body.userMobileNo = mobile;
        Confirm(question, RequestType::WithdrawBank, [body](const std::string& key) mutable {
            body.idempotencyKey = key;
            return ToJson(body);
        });
    } else {
        WithdrawPaytm body;
        body.userId = account.userId;
        body.withdrawAmount = typed;
        body.userMobileNo = mobile;
        Confirm(question, RequestType::WithdrawPaytm, [body](const std::string& key) mutable {
            body.idempotencyKey = key;
            return ToJson(body);
        });
    }
}

// Only the "Withdraw" button leads to SendWithdrawal; "Cancel" does nothing, and no key has been
// taken at that point.
void RedeemManager::Confirm(const std::string& question, RequestType type, BodyWithKey body) {
    if (!Menu()) return SendWithdrawal(type, body);
    // Sent once the question has gone, so that the answer's message can open.
    Menu()->ShowMessage(question, Scoped([this, type, body] { Invoke([=, this] { SendWithdrawal(type, body); }, 0); }),
                        [] {}, "Withdraw", "Cancel");
}

void RedeemManager::SendWithdrawal(RequestType type, const BodyWithKey& body) {
    // The flag is set in Send, after the question was answered, so the test made before the
    // question is repeated here.
    if (withdrawRunning_) return;
    // A repeat of a request whose answer never came keeps its key, so it moves the money once.
    const std::string& key = withdrawKeys_.KeyFor(std::string(RequestTypeName(type)) + body(""));
    Send(type, body(key), true);
}

void RedeemManager::Send(RequestType type, const std::string& body, bool showLoading) {
    // Returns before any flag is set or the overlay shown. Open relies on this: kycFetching_ stays
    // false, so it takes the overlay away itself.
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        return;
    }
    // The flags go up before the request is handed over, so that the answer, however soon it
    // comes, finds them set and clears them.
    if (type == RequestType::WithdrawBank || type == RequestType::WithdrawPaytm) withdrawRunning_ = true;
    if (type == RequestType::GetKycDetails) kycFetching_ = true;
    if (showLoading) Kit::ShowLoading();
    WebServices::instance->SendRequest(*this, type, body, true, true,
                                       [this](RequestType kind, const std::string& answer, bool show,
                                              const std::string& error) {
                                           OnServerResponseFound(kind, answer, show, error);
                                       });
}

void RedeemManager::OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                                          const std::string& errorText) {
    Kit::HideLoading();
    if (type == RequestType::GetKycDetails) kycFetching_ = false;
    const bool withdrawal = type == RequestType::WithdrawBank || type == RequestType::WithdrawPaytm;
    if (withdrawal) {
        withdrawRunning_ = false;
        // A withdrawal that may have gone through is never reported as failed.
        if ((!errorText.empty() && MayHaveBeenCarriedOut(errorText)) || (errorText.empty() && answer.empty()) ||
            (errorText.empty() && !ServerAnswer::Read(answer, false, "").parsed)) {
            return OnWithdrawUnconfirmed();
        }
        // Reached only when the outcome is known: an answer that could be read, whether success or
        // refusal, or an error that rules out that the withdrawal was carried out.
        withdrawKeys_.Settled();
    }
    if (!errorText.empty() || answer.empty()) {
        // A failed KYC fetch leaves the bank details empty and says nothing.
        if (type != RequestType::GetKycDetails && isShowErrorMessage) {
            const std::string text = errorText.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : errorText;
            // The refresh after a success fails while its message is open: this one follows it.
            if (type == RequestType::Login && successOpen_) pendingFailure_ = text;
            else Kit::ShowOk(text);
        }
        return;
    }
    switch (type) {
        case RequestType::GetKycDetails: OnKycAnswer(answer); break;
        case RequestType::WithdrawBank: OnWithdrawBankAnswer(answer); break;
        case RequestType::WithdrawPaytm: OnWithdrawPaytmAnswer(answer); break;
        case RequestType::Login: OnLoginAnswer(answer); break;
        default: break;
    }
}

void RedeemManager::OnWithdrawUnconfirmed() {
    // Marks the key as unconfirmed instead of settled, which is what lets a repeat of the same
    // withdrawal reuse it.
    withdrawKeys_.Unconfirmed();
    LogWarning(kTag, "withdrawal not confirmed: refreshing the balances until the server answers");
    Kit::ShowOk(std::string(WalletManager::MSG_NOT_CONFIRMED));
    // An earlier refresh is stopped first, so a second unconfirmed withdrawal does not leave two
    // of them running.
    refresh_.Stop();
    refresh_ = StartRoutine(AccountRefresh::UntilAnswered(*this, [this] { ReadRedeemable(); }));
}

void RedeemManager::OnKycAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (Kit::SuccessValue(reply.json) != 1) {
        const std::string msg = Kit::MemberText(reply.json, "msg");
        if (!msg.empty()) Kit::ShowOk(msg);
        return;
    }
    // A missing "data" is read as an empty JSON value, so both KycReading calls below still run.
    const JsonValue data = reply.json.contains("data") ? reply.json["data"] : JsonValue();
    kycDetails = KycReading::ReadKycDetails2(data, session ? session->GetPlayerPersonalDetails().userId : std::string());
    if (session) {
        // The account is changed in a copy and handed back through the setter, which replaces the
        // session's record.
        PlayerPersonalDetails account = session->GetPlayerPersonalDetails();
        account.isKycApproved = KycReading::IsKycApproved(data);
        session->SetPlayerPersonalDetails(account);
    }
    showBankStatus();
}

void RedeemManager::OnWithdrawBankAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    // A refusal's own reason ("msg", or "message" where an endpoint uses that) is what the player sees.
    const std::string msg = reply.message;
    // The status is tested before the success value; a status other than one ends here whatever
    // "success" says.
    if (!StatusIsOne(reply.json)) return Kit::ShowOk(msg.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : msg);
    const auto success = Kit::SuccessValue(reply.json);
    if (success == 1) return OnSuccess();
    // A refusal with success 2 whose text contains SERVER_BANK_MINIMUM offers the Paytm screen
    // instead of only showing the reason. Other refusals fall through to the message below.
    if (success == 2 && AccountUpdate::Contains(msg, SERVER_BANK_MINIMUM)) {
        if (Menu()) {
            Menu()->ShowMessage(std::string(MSG_USE_PAYTM), Scoped([this] { showScreen(RedeemScreens::PaytmScreen); }),
                                [] {}, "PayTm", "Cancel");
        }
        return;
    }
    Kit::ShowOk(msg.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : msg);
}

void RedeemManager::OnWithdrawPaytmAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    const auto success = Kit::SuccessValue(reply.json);
    const std::string& msg = reply.message;
    if (StatusIsOne(reply.json) && success == 1) return OnSuccess();
    // Not a success: the server's reason whenever it gives one.
    Kit::ShowOk(msg.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : msg);
}

void RedeemManager::OnSuccess() {
    // Set before the message opens and the refresh is sent, so a Login failure that arrives
    // meanwhile is kept in pendingFailure_ and shown after this message has closed.
    successOpen_ = true;
    pendingFailure_.clear();
    Kit::ShowOk(std::string(MSG_SUCCESS), Scoped([this] {
                    successOpen_ = false;
                    if (pendingFailure_.empty()) return;
                    // Once the success message has gone.
                    Invoke(
                        [this] {
                            const std::string text = std::move(pendingFailure_);
                            // A moved-from string has no guaranteed content, so it is emptied
                            // explicitly; otherwise old text could show up as a failure later.
                            pendingFailure_.clear();
                            if (!text.empty()) Kit::ShowOk(text);
                        },
                        GameConstant::NEXT_SCREEN_COME_DELAY);
                }));
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    // Fetches the new balances without the loading overlay, as the success message is already on
    // screen.
    Send(RequestType::Login, AccountRefresh::Body(session->GetPlayerPersonalDetails()), false);
}

void RedeemManager::OnLoginAnswer(const std::string& answer) {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    // A refused refresh ends silently, because the withdrawal itself has already been reported as
    // a success.
    if (!AccountUpdate::IsLoginAccepted(reply)) return;
    if (!AccountRefresh::Apply(reply)) return Kit::ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    // Runs after Apply has stored the refreshed account, so the id passed on is the one from this
    // answer.
    session->SetUserId(session->GetPlayerPersonalDetails().userId);
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::MainMenu);
}

}  // namespace zentari
