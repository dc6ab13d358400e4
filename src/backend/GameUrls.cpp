/*
 * Joins the deployment's base addresses with fixed paths into one table and looks addresses up in
 * it by request kind. The table is filled on the first call to GAME_URLS(), and GameUrl() adds a
 * range check before indexing it. Base settings must therefore be final before the first lookup,
 * since a later change does not reach the stored addresses.
 */
#include "backend/GameUrls.h"

#include "session/GameConstant.h"

namespace zentari {

namespace {
std::array<std::string, REQUEST_TYPE_COUNT> BuildTable() {
    const std::string& api = GameConstant::BASE_URL();
    const std::string& payment = GameConstant::PAYMENT_BASE_URL();
    const std::string& paymentHost = GameConstant::PAYMENT_HOST_URL();
    // Entries are placed by position, so a new kind needs its address at the same index as its
    // enumerator. An entry inserted in the middle shifts those after it to the wrong kinds without
    // a compile error if the count is raised too, and one left out at the end becomes an empty
    // text.
    return {
        api + "/signUp",                                       // Registration
        api + "/login",                                        // Login
        api + "/OtpVerify",                                    // OtpVerification
        api + "/resendOtp",                                    // ResendOtp
        api + "/forgotPassword",                               // ForgotPassword
        api + "/updateDevice",                                 // UpdateDeviceId
        api + "/updateProfile",                                // UpdateProfile
        api + "/changePassword",                               // ChangePassword
        payment + "/Kyc/getKyc",                               // GetKycDetails
        payment + "/Kyc/addKyc",                               // SetKycDetails
        api + "/getTransactionList",                           // GetRechargeHistoryData
        api + "/purchaseDice",                                 // PurchaseItem
        api + "/getRoomDetails",                               // GetRoomDetails
        api + "/updateplayerProgress",                         // UpdatePlayerProgressData
        api + "/getplayerProgress",                            // GetplayerProgressData
        api + "/support",                                      // Report
        api + "/getItems",                                     // DiceData
        payment + "/Withdraw/addWithdrawAmount",               // WithdrawBank
        paymentHost + "/api/index.php/Withdraw/addWithdrawAmount",  // WithdrawPaytm
        api + "/getadminPercent",                              // GetAdminPercent
        api + "/topPlayersRecord",                             // Leaderboard
        api + "/getGameVersion",                               // GetGameVersion
        api + "/getMaintainance",                              // GetMaintenance
        api + "/updatefacebooklikes",                          // updatefacebooklikes
        api + "/updatetwitterlikes",                           // updatetwitterlikes
        api + "/updateyoutubeview",                            // updateyoutubeview
        api + "/signUp",                                       // OTP_Login: same address as Registration
        api + "/OtpVerifyOnce",                                // OtpVerifyFunctionOnce
    };
}
}  // namespace

const std::array<std::string, REQUEST_TYPE_COUNT>& GAME_URLS() {
    // A function-local static is initialised once even when several threads make the first call,
    // and it runs when first needed, not during static initialisation.
    static const std::array<std::string, REQUEST_TYPE_COUNT> table = BuildTable();
    return table;
}

const std::string& GameUrl(RequestType type) {
    // Gives the out-of-range case an object that outlives the call, as the function returns a
    // reference. For example, a value of 28 or -1 yields this empty text, while 27 yields the last
    // entry.
    static const std::string none;
    const int index = static_cast<int>(type);
    if (index < 0 || index >= REQUEST_TYPE_COUNT) return none;
    return GAME_URLS()[static_cast<size_t>(index)];
}

}  // namespace zentari
