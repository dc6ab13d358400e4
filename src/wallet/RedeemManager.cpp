#include "wallet/RedeemManager.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "backend/AccountUpdate.h"
#include "accounts/KYCScreens2.h"
#include "accounts/ProfileManager.h"
#include "backend/SignInRequests.h"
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
#include "session/GlobalGameManager.h"
#include "session/Utility.h"
#include "wallet/Withdraw.h"
#include "wallet/WithdrawPaytm.h"

namespace zentari {

RedeemManager* RedeemManager::instanse = nullptr;

namespace {
constexpr const char* kTag = "Redeem";
using Kit = MenuScreenKit;
// Longest amount read: the servers keep balances below ten million, with two decimals.
constexpr size_t kMaxAmountChars = 10;

constexpr std::array<const char*, REDEEM_SCREEN_COUNT> kScreenNames = {
    "WithdrawalScreen", "PaytmScreen", "BanktransferScreen", "WithdrawalHistoryScreen"};

MainMenuController* Menu() { return MainMenuController::instance; }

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

float ReadDecimal(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin || !std::isfinite(value)) return 0;
    return static_cast<float>(value);
}
}  // namespace

RedeemManager::RedeemManager() { instanse = this; }

RedeemManager::~RedeemManager() {
    if (instanse == this) instanse = nullptr;
}

std::optional<float> RedeemManager::ReadAmount(std::string_view typed) {
    if (typed.empty() || typed.size() > kMaxAmountChars) return std::nullopt;
    int points = 0;
    int digits = 0;
    for (char c : typed) {
        if (c == '.') {
            if (++points > 1) return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return ReadDecimal(std::string(typed));
}

std::string RedeemManager::GeneralText(float value) {
    char buffer[32];
    const auto written = GeneralToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

void RedeemManager::Bind() {
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    for (int i = 0; i < REDEEM_SCREEN_COUNT; ++i) screens[static_cast<size_t>(i)] = root.Find(kScreenNames[static_cast<size_t>(i)]);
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
    Bind();
    Init();
    redeemPaytmMinimumAmount = REDEEM_PAYTM_MINIMUM_AMOUNT;
    redeemMinimumAmount = REDEEM_MINIMUM_AMOUNT;
    GlobalGameManager* session = GlobalGameManager::instance;
    totalRedeemableWallet = session ? ReadDecimal(session->GetPlayerPersonalDetails().coins) : 0;
    if (Node* amount = screens[0] ? screens[0]->FindDescendant("Amount") : nullptr) {
        Kit::SetLabel(amount, session ? session->GetPlayerPersonalDetails().coins : std::string("0"));
    }
    showScreen(RedeemScreens::WithdrawalScreen);
}

void RedeemManager::Init() {
    if (kycDetails && !kycDetails->userId.empty()) return;
    UserIdData body;
    if (GlobalGameManager::instance) body.userId = GlobalGameManager::instance->GetPlayerPersonalDetails().userId;
    Send(RequestType::GetKycDetails, ToJson(body), true);
}

void RedeemManager::OnKycTabClosed() {
    kycDetails.reset();
    Init();
}

void RedeemManager::showScreen(RedeemScreens screen) {
    for (Node* sub : screens)
        if (sub) sub->SetActive(false);
    const int i = static_cast<int>(screen);
    if (i < 0 || i >= REDEEM_SCREEN_COUNT) return;
    if (Node* sub = screens[static_cast<size_t>(i)]) sub->SetActive(true);
    currentActiveScreen = screen;
    if (screen == RedeemScreens::BanktransferScreen) {
        SetEntry(withdrawAmountField, GeneralText(selectedAmount));
    } else {
        selectedAmount = 0;
    }
}

void RedeemManager::showBankStatus() {
    if (!kycDetails) return;
    SetEntry(accoundHolderName, kycDetails->accountHolderName);
    SetEntry(accountNumber, kycDetails->accountNo);
    SetEntry(bankName, kycDetails->bankName);
    SetEntry(IfscCode, kycDetails->ifscCode);
    if (GlobalGameManager::instance) userMobileNumber = GlobalGameManager::instance->GetPlayerPersonalDetails().mobileNo;
}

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
            tabs->closedOverRedeem = Scoped([this] { OnKycTabClosed(); });
            tabs->Init(ProfileScreens::Kyc);
        }
    } else if (eventName == "back") {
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
    if (!account.isKycApproved) {
        if (Menu()) Menu()->ShowScreen(MainMenuScreens::KYC);
        return;
    }
    const std::string typed = EntryText(withdrawAmountField);
    const std::optional<float> amount = ReadAmount(typed);
    if (!amount || *amount == 0) return Kit::ShowOk(std::string(MSG_ENTER_AMOUNT));
    if (*amount > totalRedeemableWallet || *amount < redeemMinimumAmount) {
        return Kit::ShowOk(std::string(MSG_BETWEEN) + GeneralText(redeemMinimumAmount) + " to " +
                           GeneralText(totalRedeemableWallet));
    }
    Withdraw body;
    body.userId = account.userId;
    body.withdrawAmount = typed;
    body.paymentType = "bank";
    body.userMobileNo = userMobileNumber;
    Send(RequestType::WithdrawBank, ToJson(body), true);
}

void RedeemManager::PaytmWithdraw() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session || withdrawRunning_) return;
    const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    const std::string typed = EntryText(withdrawPaytmField);
    const std::optional<float> amount = ReadAmount(typed);
    if (!amount || *amount == 0) return Kit::ShowOk(std::string(MSG_ENTER_AMOUNT));
    if (*amount < redeemPaytmMinimumAmount) {
        return Kit::ShowOk(std::string(MSG_PAYTM_MINIMUM) +
                           std::to_string(static_cast<long long>(redeemPaytmMinimumAmount)));
    }
    if (*amount > totalRedeemableWallet) return Kit::ShowOk(std::string(MSG_PAYTM_TOTAL));
    const std::string mobile = EntryText(panMobileNumber);
    if (!Utility::IsValidMobileNo(mobile)) return Kit::ShowOk(std::string(MSG_PAYTM_MOBILE));
    if (*amount > PAYTM_DIRECT_LIMIT) {
        Withdraw body;
        body.userId = account.userId;
        body.withdrawAmount = typed;
        body.paymentType = "paytm";
        body.userMobileNo = mobile;
        Send(RequestType::WithdrawBank, ToJson(body), true);
    } else {
        WithdrawPaytm body;
        body.userId = account.userId;
        body.withdrawAmount = typed;
        body.userMobileNo = mobile;
        Send(RequestType::WithdrawPaytm, ToJson(body), true);
    }
}

void RedeemManager::Send(RequestType type, const std::string& body, bool showLoading) {
    if (!WebServices::instance) {
        LogWarning(kTag, RequestTypeName(type), ": no request pipeline");
        return;
    }
    if (type == RequestType::WithdrawBank || type == RequestType::WithdrawPaytm) withdrawRunning_ = true;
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
    if (type == RequestType::WithdrawBank || type == RequestType::WithdrawPaytm) withdrawRunning_ = false;
    if (!errorText.empty() || answer.empty()) {
        // A failed KYC fetch leaves the bank details empty and says nothing.
        if (type != RequestType::GetKycDetails && isShowErrorMessage) {
            Kit::ShowOk(errorText.empty() ? std::string(ServerAnswer::NO_RESPONSE_TEXT) : errorText);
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

void RedeemManager::OnKycAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    GlobalGameManager* session = GlobalGameManager::instance;
    if (Kit::SuccessValue(reply.json) != 1) {
        const std::string msg = Kit::MemberText(reply.json, "msg");
        if (!msg.empty()) Kit::ShowOk(msg);
        return;
    }
    const JsonValue data = reply.json.contains("data") ? reply.json["data"] : JsonValue();
    kycDetails = KycReading::ReadKycDetails2(data, session ? session->GetPlayerPersonalDetails().userId : std::string());
    if (session) {
        PlayerPersonalDetails account = session->GetPlayerPersonalDetails();
        account.isKycApproved = KycReading::IsKycApproved(data);
        session->SetPlayerPersonalDetails(account);
    }
    showBankStatus();
}

void RedeemManager::OnWithdrawBankAnswer(const std::string& answer) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!StatusIsOne(reply.json)) return Kit::ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    const auto success = Kit::SuccessValue(reply.json);
    const std::string msg = Kit::MemberText(reply.json, "msg");
    if (success == 1) return OnSuccess();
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
    const std::string msg = Kit::MemberText(reply.json, "msg");
    if (StatusIsOne(reply.json)) {
        if (success == 1) return OnSuccess();
        // Not a success: the server's reason when it gives one, rather than silence.
        if (!msg.empty()) Kit::ShowOk(msg);
        return;
    }
    Kit::ShowOk(success == 0 && !msg.empty() ? msg : std::string(ServerAnswer::NO_RESPONSE_TEXT));
}

void RedeemManager::OnSuccess() {
    Kit::ShowOk(std::string(MSG_SUCCESS));
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    Send(RequestType::Login, ToJson(AccountUpdate::StoredAccountLogin(session->GetPlayerPersonalDetails())), false);
}

void RedeemManager::OnLoginAnswer(const std::string& answer) {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    if (!AccountUpdate::IsLoginAccepted(reply)) return;
    PlayerPersonalDetails record = session->GetPlayerPersonalDetails();
    const bool mobileVerified = record.isMobileVerified;
    std::string why;
    if (AccountUpdate::ReadLogin(record, reply, AccountUpdate::AbsentName::Keep, &why) !=
        AccountUpdate::LoginAnswer::Accepted) {
        LogWarning(kTag, "balance answer not used: ", why);
        return Kit::ShowOk(std::string(ServerAnswer::NO_RESPONSE_TEXT));
    }
    // This refresh leaves the verification flag as it was.
    record.isMobileVerified = mobileVerified;
    session->SetUserId(record.userId);
    session->SetPlayerPersonalDetails(record);
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::MainMenu);
}

}  // namespace zentari
