#pragma once
// How sign-in answers change the account record. Shared by the sign-in screens and the headless
// sign-in, so both read a server answer the same way.
#include <optional>
#include <string>
#include <string_view>

#include "backend/ServerAnswer.h"
#include "backend/SignInRequests.h"
#include "session/PlayerPersonalDetails.h"

namespace zentari {

struct AccountUpdate {
    static constexpr std::string_view OTP_SENT_MESSAGE = "OTP is sent on your mobile number, Please verify OTP";
    static constexpr std::string_view OTP_VERIFIED_MESSAGE = "Otp Verified successfully, Registration Successful.";

    // The answer's "result"."userId" as text; empty when there is none.
    static std::string ResultUserId(const ServerAnswer& reply);

    // emailId, socialId, mobileNo and referralCode from a non-empty "emailId", "socialId",
    // "mobile", "referalCode"; coins from "availableBalance", else "0".
    static void ApplyCommon(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // isKycApproved from "kycStatus" when the member is there.
    static void ApplyKycStatus(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // An accepted sign-up: user id, verified, kyc, name, common members. False (record
    // untouched) when the answer names no user id.
    static bool ApplySignUp(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // What a "Login" answer is, read by ReadLogin for every caller (sign-in screens, headless
    // sign-in, background login, wallet and in-match balance refresh).
    enum class LoginAnswer {
        Accepted,  // "status" is the number 1 and every stored member passed its check: applied
        Refused,   // "status" is not 1: the reason (reply.Reason()) is the caller's to act on
        Unusable,  // accepted, but a member is missing, of the wrong kind or out of range:
                   // the record is untouched and the caller treats it as no answer
    };
    // The account's name when the answer carries none: a fresh sign-in shows the user id, a
    // refresh of the signed-in account keeps the name it has.
    enum class AbsentName { UserId, Keep };

    // "status" is the JSON number 1.
    static bool IsLoginAccepted(const ServerAnswer& reply);

    // Checks the members the client stores: userId a non-empty text (at most 64 characters) or
    // a whole number from 0 to 2^53; userName, emailId, socialId, mobile, referalCode and
    // kycStatus text (mobile also a whole number) of at most 256 characters; mainWallet,
    // winWallet and availableBalance decimal text or a finite number below 10^12. Absent or
    // null members pass. The first failure's description, or nullopt.
    static std::optional<std::string> CheckLogin(const ServerAnswer& reply);

    // The one place a login answer reaches the account: user id, verified, kyc, name, both
    // wallets (else "000"), common members. why (when given) gets the reason of Unusable.
    static LoginAnswer ReadLogin(PlayerPersonalDetails& record, const ServerAnswer& reply, AbsentName absentName,
                                 std::string* why = nullptr);

    // An accepted device take-over: user id, name, common members. False without a user id.
    static bool ApplyDeviceUpdate(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // The sign-in name of the account: the social id for a social account, else the number.
    static const std::string& LoginName(const PlayerPersonalDetails& record);

    // "Log in again with the stored account": the Login body of every refresh of the signed-in
    // account (its sign-in name, password and kind, and this device's id). ReadLogin reads the answer.
    static LoginData StoredAccountLogin(const PlayerPersonalDetails& record);

    static bool Contains(std::string_view text, std::string_view part) {
        return text.find(part) != std::string_view::npos;
    }
};

}  // namespace zentari
