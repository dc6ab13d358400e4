/*
 * Keeps the session records as JSON text in Preferences and reads them back tolerantly. Saving
 * runs through ToJsonText into the store. Loading takes the text through ParseObject, lets a
 * MemberReader fill a default-constructed record, and ends in Finish, which gives up the whole
 * record if a member failed. An empty text yields defaults, a broken one nullopt, so callers can
 * tell nothing stored from damage. The account password takes a separate path: it is split off
 * into CredentialStore on saving and merged back on loading. Both stores are reached through
 * instance pointers checked before each use.
 */
#include "session/PlayerPrefsData.h"

#include <algorithm>
#include <charconv>

#include "platform/CredentialStore.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace zentari {
namespace {

constexpr std::string_view kTag = "prefs";

std::string KeyText(PrefsKey key) { return std::string(PrefsKeyName(key)); }

// A member's text: strings as they are, anything else (numbers above all) as its JSON form.
std::string MemberText(const JsonValue& member) {
    // dump() would put quotes around a string, so strings are taken directly. A balance sent as
    // the number 250 becomes the text "250" and fits a text field.
    if (member.is_string()) return member.get<std::string>();
    return member.dump();
}

// Decimal integer with optional sign and surrounding blanks, as the stored forms were read.
std::optional<int> ParseDecimal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // One optional sign: "+5" and "-5" read, "+-5" does not.
    if (!text.empty() && text.front() == '+') {
        // from_chars takes a leading minus but no plus, so the plus is dropped here. A minus right
        // behind it has to be refused by hand, because from_chars would then accept it.
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // ec catches text without digits and values beyond int; the pointer test catches leftovers, so
    // "12abc" and "2.0" are refused instead of being read as 12 and 2.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Up to nine digits with at most two decimals, as the match's fee and prize are written.
bool IsStoredAmount(std::string_view text) {
    const size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view decimals = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    auto digits = [](std::string_view part, size_t most) {
        return !part.empty() && part.size() <= most &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // An empty text fails on its whole part and "99." on its decimals, while "99" and "99.50"
    // pass.
    return digits(whole, 9) && (dot == std::string_view::npos || digits(decimals, 2));
}

// Reads the members of one object by the storage rules; `failed` is set by a member that
// cannot be read.
class MemberReader {
public:
    // Only a reference is kept, so the parsed object must outlive the reader; the Read functions
    // hold it in a local declared before the reader.
    explicit MemberReader(const JsonValue& object) : object_(object) {}

    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

    // A missing member and a null one look the same to the callers: the field keeps its default
    // and nothing fails. Text stored before a member was added therefore still reads.
    const JsonValue* Find(const char* key) const {
        const auto it = object_.find(key);
        if (it == object_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    void Text(const char* key, std::string& field) const {
        if (const JsonValue* m = Find(key)) field = MemberText(*m);
    }

    void Bool(const char* key, bool& field) const {
        if (const JsonValue* m = Find(key)) {
            // Only true and the number 1 count as true. Other values, such as 2 or the text
            // "true", set the field to false and do not fail the record.
            field = (m->is_boolean() && m->get<bool>()) || (m->is_number() && m->get<double>() == 1.0);
        }
    }

    void Int(const char* key, int& field) {
        const JsonValue* m = Find(key);
        if (!m) return;
        // The number may be stored as text or as a JSON number. If it cannot be read, the field
        // keeps its value but the record is marked as failed.
        if (auto value = IntOf(*m)) field = *value;
        else Fail(key);
    }

    // Enumerations: an empty text keeps the default; a number outside the enumeration keeps it
    // too, since the value indexes tables elsewhere.
    template <class E>
    void Enum(const char* key, E& field, int count) {
        const JsonValue* m = Find(key);
        if (!m) return;
        if (m->is_string() && m->get<std::string>().empty()) return;
        const auto value = IntOf(*m);
        if (!value) return Fail(key);
        // The range is checked before the cast, and count assumes values running from 0 without
        // gaps. For loginType with count 3, "1" gives facebook, 3 keeps the default, and "abc" has
        // already failed the record above.
        if (*value >= 0 && *value < count) field = static_cast<E>(*value);
        else LogWarning(kTag, "\"", key, "\" out of range; default kept");
    }

    void Grid(const char* key, WinMatches& field) {
        const JsonValue* m = Find(key);
        if (!m) return;
        // The grid is stored as one flat array, row after row with four columns each, so row 1,
        // column 2 is cell 1 * 4 + 2 = 6. A shorter array fails the record; cells beyond the
        // expected number are ignored.
        const size_t cells = static_cast<size_t>(GAME_MODE_COUNT) * MATCH_COUNTER_COUNT;
        if (!m->is_array() || m->size() < cells) return Fail(key);
        // Cells are collected in a local grid, so one bad cell leaves the field untouched, not
        // half filled.
        WinMatches read{};
        for (size_t row = 0; row < static_cast<size_t>(GAME_MODE_COUNT); ++row) {
            for (size_t column = 0; column < static_cast<size_t>(MATCH_COUNTER_COUNT); ++column) {
                const auto value = IntOf((*m)[row * MATCH_COUNTER_COUNT + column]);
                if (!value) return Fail(key);
                read[row][column] = *value;
            }
        }
        field = read;
    }

private:
    static std::optional<int> IntOf(const JsonValue& member) {
        // Find filters out null members, but grid cells arrive here without passing through it.
        if (member.is_null()) return std::nullopt;
        return ParseDecimal(MemberText(member));
    }

    void Fail(const char* key) {
        // Only the first failure is named in the log; later ones leave its text alone.
        if (!failed_) failure_ = std::string("\"") + key + "\" cannot be read";
        failed_ = true;
    }

    const JsonValue& object_;
    bool failed_ = false;
    std::string failure_;
};

// Parses an object text; nullopt (and a log line naming the record) when it is not one.
std::optional<JsonValue> ParseObject(std::string_view text, std::string_view record) {
    auto parsed = ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        LogWarning(kTag, "stored ", record, " is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

// One unreadable member rejects the complete record, so a caller does not get a mixture of stored
// values and defaults that it could mistake for the real record and save back.
template <class T>
std::optional<T> Finish(const MemberReader& reader, T record, std::string_view name) {
    if (reader.failed()) {
        LogWarning(kTag, name, ": ", reader.failure());
        return std::nullopt;
    }
    return record;
}

}  // namespace

// Account text is parsed and saved as a record, so its password goes to the credential store. Text
// that cannot be read leaves the earlier entry as it was. Text without a password clears the
// stored one, since SavePlayerPersonalDetails treats an empty password as an order to erase. Other
// keys are written unchecked.
void PlayerPrefsData::SaveData(PrefsKey key, const std::string& text) {
    if (key == PrefsKey::PlayerPersonalDetails) {
        // Never let a password reach the preferences file.
        if (auto record = ReadPlayerPersonalDetails(text)) SavePlayerPersonalDetails(*record);
        else LogWarning(kTag, "account text not stored: it is not an account record");
        return;
    }
    if (!Preferences::instance) return;
    Preferences::instance->SetString(KeyText(key), text);
}

void PlayerPrefsData::SaveData(PrefsKey key, int value) {
    if (!Preferences::instance) return;
    Preferences::instance->SetInt(KeyText(key), value);
}

std::string PlayerPrefsData::GetString(PrefsKey key, const std::string& fallback) {
    if (!Preferences::instance) return fallback;
    return Preferences::instance->GetString(KeyText(key), fallback);
}

int PlayerPrefsData::GetInt(PrefsKey key, int fallback) {
    if (!Preferences::instance) return fallback;
    return Preferences::instance->GetInt(KeyText(key), fallback);
}

bool PlayerPrefsData::HasKey(PrefsKey key) {
    return Preferences::instance && Preferences::instance->HasKey(KeyText(key));
}

void PlayerPrefsData::SaveAll() {}

// The password lives outside Preferences, so both stores must be emptied. If only the preferences
// were, the next GetPlayerPersonalDetails would attach the old password to a default account.
void PlayerPrefsData::DeleteAll() {
    if (Preferences::instance) Preferences::instance->DeleteAll();
    if (CredentialStore::instance) CredentialStore::instance->Clear();
}

void PlayerPrefsData::SavePlayerPersonalDetails(const PlayerPersonalDetails& record) {
    if (!Preferences::instance) return;
    // The password is blanked in a copy, so the caller's live record keeps it.
    PlayerPersonalDetails stored = record;
    if (CredentialStore::instance) {
        // An empty password erases the stored one; otherwise loading would merge the previous
        // password into this account.
        if (record.password.empty()) CredentialStore::instance->Clear();
        else CredentialStore::instance->SetPassword(record.password);
    } else if (!record.password.empty()) {
        LogWarning(kTag, "no credential store: the password is not kept");
    }
    // Cleared whether or not a credential store took it, because the account's visit writes the
    // password member along with the rest.
    stored.password.clear();
    // Writes to Preferences directly: SaveData with this key hands the text back to this method,
    // and the two would call each other without end.
    Preferences::instance->SetString(KeyText(PrefsKey::PlayerPersonalDetails), ToJsonText(stored));
}

void PlayerPrefsData::SavePlayerProgressData(const PlayerProgressData& record) {
    SaveData(PrefsKey::PlayerProgressData, ToJsonText(record));
}

void PlayerPrefsData::SaveMatchDetails(const MatchDetails& record) {
    SaveData(PrefsKey::MatchDetails, ToJsonText(record));
}

void PlayerPrefsData::SaveSettingsData(const SettingsData& record) {
    SaveData(PrefsKey::SettingsData, ToJsonText(record));
}

void PlayerPrefsData::SaveAccessibilityData(const AccessibilityData& record) {
    SaveData(PrefsKey::AccessibilityData, ToJsonText(record));
}

std::optional<PlayerPersonalDetails> PlayerPrefsData::GetPlayerPersonalDetails() {
    auto record = ReadPlayerPersonalDetails(GetString(PrefsKey::PlayerPersonalDetails));
    // A password from the credential store replaces whatever the text held. When the store has
    // none, the record stays as it was read.
    if (record && CredentialStore::instance) {
        if (auto password = CredentialStore::instance->GetPassword()) record->password = *password;
    }
    return record;
}

std::optional<MatchDetails> PlayerPrefsData::GetMatchDetails() {
    return ReadMatchDetails(GetString(PrefsKey::MatchDetails));
}

std::optional<PlayerProgressData> PlayerPrefsData::GetPlayerProgressData(std::string_view jsonData) {
    // Given text takes precedence over the stored entry, and if it is unreadable the result is
    // nullopt, with no return to the stored record.
    if (!jsonData.empty()) return ReadPlayerProgressData(jsonData);
    return ReadPlayerProgressData(GetString(PrefsKey::PlayerProgressData));
}

std::optional<SettingsData> PlayerPrefsData::GetSettingsData() {
    return ReadSettingsData(GetString(PrefsKey::SettingsData));
}

std::optional<AccessibilityData> PlayerPrefsData::GetAccessibilityData() {
    return ReadAccessibilityData(GetString(PrefsKey::AccessibilityData));
}

std::optional<PlayerPersonalDetails> PlayerPrefsData::ReadPlayerPersonalDetails(std::string_view text) {
    PlayerPersonalDetails record;
    if (text.empty()) return record;
    const auto object = ParseObject(text, "PlayerPersonalDetails");
    if (!object) return std::nullopt;
    MemberReader r(*object);
    r.Text("userId", record.userId);
    r.Text("userName", record.userName);
    r.Text("emailId", record.emailId);
    r.Text("mobileNo", record.mobileNo);
    // Text written by SavePlayerPersonalDetails has this member empty. It is read for account text
    // passed to SaveData, which needs the password to move it to the credential store.
    r.Text("password", record.password);
    r.Text("referralCode", record.referralCode);
    r.Text("socialId", record.socialId);
    r.Text("coins", record.coins);
    r.Text("bonus", record.bonus);
    r.Text("winWallet", record.winWallet);
    r.Text("mainWallet", record.mainWallet);
    // The 3 is the number of LoginType values and has to grow with that enumeration, or a new
    // value would be dropped on loading.
    r.Enum("loginType", record.loginType, 3);
    r.Bool("isKycApproved", record.isKycApproved);
    r.Bool("isMobileVerified", record.isMobileVerified);
    return Finish(r, std::move(record), "PlayerPersonalDetails");
}

std::optional<MatchDetails> PlayerPrefsData::ReadMatchDetails(std::string_view text) {
    MatchDetails record;
    if (text.empty()) return record;
    const auto object = ParseObject(text, "MatchDetails");
    if (!object) return std::nullopt;
    // Participants and winners are not read back (the server sends them again); the amounts are,
    // so a match resumed after a restart shows its fee and prize. A stored amount that is not a
    // plain number stays "0".
    MemberReader r(*object);
    r.Text("roomId", record.roomId);
    r.Text("tableId", record.tableId);
    for (auto [key, field] : {std::pair{"entryAmount", &record.entryAmount}, std::pair{"winnigAmount", &record.winnigAmount}}) {
        std::string amount;
        // The amount is read into a local first, so the default is replaced only after the check.
        // A missing member leaves the local empty, which IsStoredAmount refuses, and "0" stays.
        r.Text(key, amount);
        if (IsStoredAmount(amount)) *field = amount;
    }
    r.Int("numberOfPlayers", record.numberOfPlayers);
    r.Bool("isQuickMode", record.isQuickMode);
    r.Bool("isRoomCreator", record.isRoomCreator);
    r.Enum("gameMode", record.gameMode, GAME_MODE_COUNT);
    // Stored values 0 to 3 are accepted; another whole number keeps BLUE and is logged.
    r.Enum("userChoosenColor", record.userChoosenColor, 4);
    return Finish(r, std::move(record), "MatchDetails");
}

std::optional<PlayerProgressData> PlayerPrefsData::ReadPlayerProgressData(std::string_view text) {
    PlayerProgressData record;
    if (text.empty()) return record;
    const auto object = ParseObject(text, "PlayerProgressData");
    if (!object) return std::nullopt;
    MemberReader r(*object);
    r.Text("profilePicture", record.profilePicture);
    r.Text("socialId", record.socialId);
    // Of the three members only this one can fail the record, since Text accepts whatever value it
    // finds.
    r.Grid("winMatches", record.winMatches);
    return Finish(r, std::move(record), "PlayerProgressData");
}

std::string PlayerPrefsData::ServerProgressText(std::string text) {
    // Text that already parses is returned untouched, because its backslashes may be genuine
    // escapes inside strings.
    if (const auto parsed = ParseJson(text); parsed && parsed->is_object()) return text;
    // Handles an object whose quotes arrive escaped: {\"a\":1} becomes {"a":1}. The outcome is not
    // parsed again here, so it may still be no object; ReadPlayerProgressData finds that out when
    // given the text.
    text.erase(std::remove(text.begin(), text.end(), '\\'), text.end());
    return text;
}

std::optional<SettingsData> PlayerPrefsData::ReadSettingsData(std::string_view text) {
    SettingsData record;
    if (text.empty()) return record;
    const auto object = ParseObject(text, "SettingsData");
    if (!object) return std::nullopt;
    MemberReader r(*object);
    r.Bool("isMusicOn", record.isMusicOn);
    r.Bool("isSfxOn", record.isSfxOn);
    // Bool does not fail a record, so once the text is an object the settings are returned, with
    // defaults for missing switches.
    return Finish(r, std::move(record), "SettingsData");
}

std::optional<AccessibilityData> PlayerPrefsData::ReadAccessibilityData(std::string_view text) {
    AccessibilityData record;
    if (text.empty()) return record;
    const auto object = ParseObject(text, "AccessibilityData");
    if (!object) return std::nullopt;
    MemberReader r(*object);
    r.Bool("isColourMarksOn", record.isColourMarksOn);
    r.Bool("isLargeTextOn", record.isLargeTextOn);
    r.Text("language", record.language);
    // As with the settings, neither Bool nor Text can fail, so only text that is no JSON object
    // gives nullopt.
    return Finish(r, std::move(record), "AccessibilityData");
}

std::string PlayerPrefsData::ToJsonText(const PlayerPersonalDetails& record) { return ToJson(record); }
std::string PlayerPrefsData::ToJsonText(const PlayerProgressData& record) { return ToJsonLetters(record); }
std::string PlayerPrefsData::ToJsonText(const MatchDetails& record) { return ToJson(record); }
std::string PlayerPrefsData::ToJsonText(const SettingsData& record) { return ToJson(record); }
std::string PlayerPrefsData::ToJsonText(const AccessibilityData& record) { return ToJson(record); }

}  // namespace zentari
