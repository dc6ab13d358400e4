#pragma once
// The kinds of request sent to the game API and payment servers. The value indexes GAME_URLS()
// and tells a shared callback which answer it holds; it never travels to a server.
#include <string_view>

namespace zentari {

enum class RequestType {
    Registration = 0,
    Login,
    OtpVerification,
    ResendOtp,
    ForgotPassword,
    UpdateDeviceId,
    UpdateProfile,
    ChangePassword,
    GetKycDetails,
    SetKycDetails,
    GetRechargeHistoryData,
    PurchaseItem,
    GetRoomDetails,
    UpdatePlayerProgressData,
    GetplayerProgressData,
    Report,
    DiceData,
    WithdrawBank,
    WithdrawPaytm,
    GetAdminPercent,
    Leaderboard,
    GetGameVersion,
    GetMaintenance,
    updatefacebooklikes,
    updatetwitterlikes,
    updateyoutubeview,
    OTP_Login,
    OtpVerifyFunctionOnce = 27,
};

inline constexpr int REQUEST_TYPE_COUNT = 28;

// The enumerator's name ("GetKycDetails"), for logs; "?" when out of range.
std::string_view RequestTypeName(RequestType type);

// True for the kinds addressed to the payment and KYC server.
bool IsPaymentRequest(RequestType type);

// True for the kinds that debit or credit a balance (withdrawals, purchases, rewards): they are
// never resent by the pipeline, and each carries its player action's idempotency key.
bool MovesMoney(RequestType type);

}  // namespace zentari
