/*
 * Copies what a server answer says about an account into the player's local record. Sign-up, login
 * and device update first require a user id and return false without touching the record when it
 * is empty; a refresh has no such check and reports nothing. Each of the four finishes with the
 * shared contact fields and coin balance. An absent text either keeps the old value or is replaced
 * by a default, depending on the field.
 */
#include "accounts/AccountUpdate.h"

namespace zentari {

namespace {
// Copies a result member that is present and not empty.
void TakeNonEmpty(const ServerAnswer& reply, const char* key, std::string& field) {
    std::string value = reply.ResultText(key);
    if (!value.empty()) field = std::move(value);
}
}  // namespace

std::string AccountUpdate::ResultUserId(const ServerAnswer& reply) { return reply.ResultText("userId"); }

void AccountUpdate::ApplyCommon(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    TakeNonEmpty(reply, "emailId", record.emailId);
    TakeNonEmpty(reply, "socialId", record.socialId);
    TakeNonEmpty(reply, "mobile", record.mobileNo);
    TakeNonEmpty(reply, "referalCode", record.referralCode);
    std::string balance = reply.ResultText("availableBalance");
    // Unlike the contact fields above, the balance is not kept when absent: an answer without one
    // sets the coins to "0".
    record.coins = balance.empty() ? "0" : std::move(balance);
}

// A result that is no object, or lacks the key, leaves the flag as it was. A status that is
// present decides it either way, so approval can also be withdrawn.
void AccountUpdate::ApplyKycStatus(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    if (!reply.result.is_object()) return;
    auto it = reply.result.find("kycStatus");
    if (it == reply.result.end()) return;
    record.isKycApproved = Contains(JsonText(*it), "Verified");
}

bool AccountUpdate::ApplySignUp(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    std::string userId = ResultUserId(reply);
    if (userId.empty()) return false;
    record.userId = std::move(userId);
    record.isMobileVerified = true;
    ApplyKycStatus(record, reply);
    TakeNonEmpty(reply, "userName", record.userName);
    ApplyCommon(record, reply);
    return true;
}

bool AccountUpdate::ApplyLogin(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    std::string userId = ResultUserId(reply);
    if (userId.empty()) return false;
    // Copied, not moved, because the id serves again below as the name when the answer has none:
    // id "u7" without a userName gives the name "u7".
    record.userId = userId;
    record.isMobileVerified = true;
    ApplyKycStatus(record, reply);
    std::string name = reply.ResultText("userName");
    record.userName = name.empty() ? userId : std::move(name);
    std::string mainWallet = reply.ResultText("mainWallet");
    record.mainWallet = mainWallet.empty() ? "000" : std::move(mainWallet);
    std::string winWallet = reply.ResultText("winWallet");
    record.winWallet = winWallet.empty() ? "000" : std::move(winWallet);
    ApplyCommon(record, reply);
    return true;
}

// A missing name keeps the current one here, but missing wallets still become "000", as at login.
void AccountUpdate::ApplyRefresh(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    ApplyKycStatus(record, reply);
    TakeNonEmpty(reply, "userName", record.userName);
    std::string mainWallet = reply.ResultText("mainWallet");
    record.mainWallet = mainWallet.empty() ? "000" : std::move(mainWallet);
    std::string winWallet = reply.ResultText("winWallet");
    record.winWallet = winWallet.empty() ? "000" : std::move(winWallet);
    ApplyCommon(record, reply);
}

// Leaves the wallets, the KYC flag and the mobile verification alone, though the coins are still
// overwritten.
bool AccountUpdate::ApplyDeviceUpdate(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    std::string userId = ResultUserId(reply);
    if (userId.empty()) return false;
    record.userId = std::move(userId);
    TakeNonEmpty(reply, "userName", record.userName);
    ApplyCommon(record, reply);
    return true;
}

// The result refers into the record, so it is valid only while that record lives and follows later
// changes to it.
const std::string& AccountUpdate::LoginName(const PlayerPersonalDetails& record) {
    return record.loginType != LoginType::custom ? record.socialId : record.mobileNo;
}

}  // namespace zentari
