/*
 * Classifies request kinds for the pipeline and gives them log names. The name table is indexed by
 * enumerator value, while the two predicates are independent switches: WithdrawBank is in both,
 * GetKycDetails only in the first, PurchaseItem only in the second.
 */
#include "backend/RequestType.h"

#include <array>

namespace zentari {

namespace {
// Must follow the enumerator order: value 8 yields "GetKycDetails". A surplus name fails to
// compile, but a missing one leaves an empty last entry.
constexpr std::array<std::string_view, REQUEST_TYPE_COUNT> kNames = {
    "Registration",        "Login",
    "OtpVerification",     "ResendOtp",
    "ForgotPassword",      "UpdateDeviceId",
    "UpdateProfile",       "ChangePassword",
    "GetKycDetails",       "SetKycDetails",
    "GetRechargeHistoryData", "PurchaseItem",
    "GetRoomDetails",      "UpdatePlayerProgressData",
    "GetplayerProgressData", "Report",
    "DiceData",            "WithdrawBank",
    "WithdrawPaytm",       "GetAdminPercent",
    "Leaderboard",         "GetGameVersion",
    "GetMaintenance",      "updatefacebooklikes",
    "updatetwitterlikes",  "updateyoutubeview",
    "OTP_Login",           "OtpVerifyFunctionOnce",
};
}  // namespace

std::string_view RequestTypeName(RequestType type) {
    const int index = static_cast<int>(type);
    // An enum class can hold a cast integer such as 28, which would index past the table.
    if (index < 0 || index >= REQUEST_TYPE_COUNT) return "?";
    return kNames[static_cast<size_t>(index)];
}

// WebServices::SendRequest checks the address only for these kinds, so one left to the default
// skips that check.
bool IsPaymentRequest(RequestType type) {
    switch (type) {
        case RequestType::GetKycDetails:
        case RequestType::SetKycDetails:
        case RequestType::WithdrawBank:
        case RequestType::WithdrawPaytm:
            return true;
        default:
            return false;
    }
}

bool MovesMoney(RequestType type) {
    switch (type) {
        case RequestType::WithdrawBank:
        case RequestType::WithdrawPaytm:
        case RequestType::PurchaseItem:
        case RequestType::updatefacebooklikes:
        case RequestType::updatetwitterlikes:
        case RequestType::updateyoutubeview:
            return true;
        default:
            return false;
    }
}

}  // namespace zentari
