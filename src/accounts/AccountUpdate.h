#pragma once
// How sign-in answers change the account record. Shared by the sign-in screens and the headless
// sign-in, so both read a server answer the same way.
#include <string>
#include <string_view>

#include "backend/ServerAnswer.h"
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

    // An accepted login: user id, verified, kyc, name (else the user id), both wallets (else
    // "000"), common members. False (record untouched) when the answer names no user id.
    static bool ApplyLogin(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // A refresh of the signed-in account (wallet, redeem): kyc, name when given, both wallets
    // (else "000"), common members. The user id and isMobileVerified are left to the caller.
    static void ApplyRefresh(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // An accepted device take-over: user id, name, common members. False without a user id.
    static bool ApplyDeviceUpdate(PlayerPersonalDetails& record, const ServerAnswer& reply);

    // The sign-in name of the account: the social id for a social account, else the number.
    static const std::string& LoginName(const PlayerPersonalDetails& record);

    static bool Contains(std::string_view text, std::string_view part) {
        return text.find(part) != std::string_view::npos;
    }
};

}  // namespace zentari
