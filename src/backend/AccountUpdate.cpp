/*
 * Turns server answers into changes of an account record, and a record back into a sign-in body. A
 * login answer passes through three stages in ReadLogin: the status, then CheckLogin over the
 * stored members, and only then the writes. Sign-up and device answers take a shorter path that
 * asks only for a user id. All three end in ApplyCommon, which keeps old texts where the answer
 * has none but always replaces the coins.
 */
#include "backend/AccountUpdate.h"

#include <cmath>
#include <cstdint>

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
    // An absent balance is not kept as the texts above are: a record holding "50" coins goes to
    // "0" when the answer has no "availableBalance".
    record.coins = balance.empty() ? "0" : std::move(balance);
}

void AccountUpdate::ApplyKycStatus(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    if (!reply.result.is_object()) return;
    auto it = reply.result.find("kycStatus");
    // Without the member the flag stays as it was, so an answer that says nothing about KYC does
    // not withdraw an approval.
    if (it == reply.result.end()) return;
    record.isKycApproved = Contains(JsonText(*it), "Verified");
}

bool AccountUpdate::ApplySignUp(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    std::string userId = ResultUserId(reply);
    // Tested before the first write, so a failed sign-up answer leaves no half-filled record.
    if (userId.empty()) return false;
    record.userId = std::move(userId);
    record.isMobileVerified = true;
    ApplyKycStatus(record, reply);
    TakeNonEmpty(reply, "userName", record.userName);
    ApplyCommon(record, reply);
    return true;
}

bool AccountUpdate::IsLoginAccepted(const ServerAnswer& reply) {
    return StatusIsOne(reply.json);
}

namespace {

constexpr size_t MAX_TEXT = 256;
constexpr size_t MAX_USER_ID = 64;
constexpr double MAX_MONEY = 1e12;
constexpr double MAX_WHOLE = 9007199254740992.0;  // 2^53: every whole number below is exact

bool IsWhole(const JsonValue& v, double high) {
    // The unsigned case comes first because is_number_integer is also true for unsigned values,
    // and one above the int64_t range would not survive the conversion below. A number written as
    // 5.0 is a float and fails both tests.
    if (v.is_number_unsigned()) return static_cast<double>(v.get<uint64_t>()) <= high;
    if (v.is_number_integer()) return v.get<int64_t>() >= 0 && static_cast<double>(v.get<int64_t>()) <= high;
    return false;
}

// "12", "-3.50", "0.5": what the servers send as money.
bool IsDecimalText(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Signs and the point do not count as digits: "-3.50" has three and passes, "." has none and
    // fails, and "1e5" has already failed at the letter.
    return digits > 0 && digits <= 15;
}

enum class Kind { UserId, Text, Mobile, Money };

std::optional<std::string> Check(const JsonValue& result, const char* key, Kind kind) {
    auto it = result.find(key);
    // Only the user id is required; any other member may be absent or null, and the Apply steps
    // then keep the old value or write a default.
    if (it == result.end() || it->is_null()) {
        if (kind == Kind::UserId) return std::string("no \"userId\"");
        return std::nullopt;
    }
    const JsonValue& v = *it;
    const std::string name = std::string("\"") + key + "\"";
    switch (kind) {
        case Kind::UserId:
            if (v.is_string()) {
                const auto& text = v.get_ref<const std::string&>();
                if (text.empty() || text.size() > MAX_USER_ID) return name + " is empty or too long";
                return std::nullopt;
            }
            if (IsWhole(v, MAX_WHOLE)) return std::nullopt;
            return name + " is neither text nor a whole number in range";
        case Kind::Mobile:
            // A number given as a JSON number passes here; anything else falls through to the text
            // rules, so a negative or fractional number is reported as not text.
            if (IsWhole(v, MAX_WHOLE)) return std::nullopt;
            [[fallthrough]];
        case Kind::Text:
            if (!v.is_string()) return name + " is not text";
            if (v.get_ref<const std::string&>().size() > MAX_TEXT) return name + " is too long";
            return std::nullopt;
        case Kind::Money:
            if (v.is_number()) {
                const double value = v.get<double>();
                if (std::isfinite(value) && std::fabs(value) < MAX_MONEY) return std::nullopt;
                return name + " is out of range";
            }
            if (v.is_string()) {
                const auto& text = v.get_ref<const std::string&>();
                // Empty text passes because ReadLogin and ApplyCommon replace it with their
                // defaults, "000" for a wallet and "0" for the coins.
                if (text.empty() || IsDecimalText(text)) return std::nullopt;
            }
            return name + " is not a decimal amount";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AccountUpdate::CheckLogin(const ServerAnswer& reply) {
    // Check calls find and end on the result, so anything but an object has to be turned away
    // first.
    if (!reply.result.is_object()) return std::string("no \"result\" object");
    const struct {
        const char* key;
        Kind kind;
    } members[] = {
        {"userId", Kind::UserId},          {"userName", Kind::Text},       {"emailId", Kind::Text},
        {"socialId", Kind::Text},          {"mobile", Kind::Mobile},       {"referalCode", Kind::Text},
        {"kycStatus", Kind::Text},         {"mainWallet", Kind::Money},    {"winWallet", Kind::Money},
        {"availableBalance", Kind::Money},
    };
    // The table order decides which failure is reported when several members are bad: a missing
    // "userId" hides a bad "mainWallet".
    for (const auto& m : members) {
        if (auto failed = Check(reply.result, m.key, m.kind)) return failed;
    }
    return std::nullopt;
}

AccountUpdate::LoginAnswer AccountUpdate::ReadLogin(PlayerPersonalDetails& record, const ServerAnswer& reply,
                                                    AbsentName absentName, std::string* why) {
    if (!IsLoginAccepted(reply)) return LoginAnswer::Refused;
    // Every member is checked before the first one is written. A bad "winWallet" found halfway
    // through the writes would leave the new user id beside old balances.
    if (auto failed = CheckLogin(reply)) {
        if (why) *why = *failed;
        return LoginAnswer::Unusable;
    }
    const std::string userId = ResultUserId(reply);
    record.userId = userId;
    // Set for every accepted login whatever the answer says; a caller that must keep the earlier
    // value has to save and restore it, as AccountRefresh::Apply does.
    record.isMobileVerified = true;
    ApplyKycStatus(record, reply);
    std::string name = reply.ResultText("userName");
    if (!name.empty()) {
        record.userName = std::move(name);
    } else if (absentName == AbsentName::UserId) {
        record.userName = userId;
    }
    std::string mainWallet = reply.ResultText("mainWallet");
    record.mainWallet = mainWallet.empty() ? "000" : std::move(mainWallet);
    std::string winWallet = reply.ResultText("winWallet");
    record.winWallet = winWallet.empty() ? "000" : std::move(winWallet);
    ApplyCommon(record, reply);
    return LoginAnswer::Accepted;
}

// Leaves the verification flag, the KYC flag and both wallets alone, but the coins still go to "0"
// when the answer has no balance.
bool AccountUpdate::ApplyDeviceUpdate(PlayerPersonalDetails& record, const ServerAnswer& reply) {
    std::string userId = ResultUserId(reply);
    if (userId.empty()) return false;
    record.userId = std::move(userId);
    TakeNonEmpty(reply, "userName", record.userName);
    ApplyCommon(record, reply);
    return true;
}

// Returns a reference into the record, so it must not outlive the record or be held across a
// change to it.
const std::string& AccountUpdate::LoginName(const PlayerPersonalDetails& record) {
    return record.loginType != LoginType::custom ? record.socialId : record.mobileNo;
}

LoginData AccountUpdate::StoredAccountLogin(const PlayerPersonalDetails& record) {
    LoginData body;
    body.email = LoginName(record);
    body.password = record.password;
    body.LoginType = LoginTypeName(record.loginType);
    body.deviceId = DeviceMembers::Read().deviceId;
    return body;
}

}  // namespace zentari
