#pragma once
// The session records on the device: each one JSON text under its PrefsKey in the preferences
// store. The account password never lies in that text: it is moved to the credential store on
// saving and put back on reading. Every save is durable when it returns.
//
// Record readers return the record, or nullopt when the text cannot be read (not JSON, not an
// object, text where an integer belongs, a short "winMatches"); the caller decides what then
// happens. Nothing stored means the defaults, which is no failure.
// Without a preferences store (Preferences::instance unset) saves do nothing and reads give
// the defaults.
#include <optional>
#include <string>
#include <string_view>

#include "session/MatchDetails.h"
#include "session/PlayerPersonalDetails.h"
#include "session/PlayerProgressData.h"
#include "session/PrefsKey.h"
#include "session/AccessibilityData.h"
#include "session/SettingsData.h"

namespace zentari {

class PlayerPrefsData {
public:
    // For PlayerPersonalDetails the text is read as an account record and its password moved to
    // the credential store; text that is not an account record is not stored.
    static void SaveData(PrefsKey key, const std::string& text);
    static void SaveData(PrefsKey key, int value);
    static std::string GetString(PrefsKey key, const std::string& fallback = "");
    static int GetInt(PrefsKey key, int fallback = 0);
    static bool HasKey(PrefsKey key);
    // Every save is already committed; kept for the quit path.
    static void SaveAll();
    // Removes every entry, and the stored password too.
    static void DeleteAll();

    // Typed saves (the record's JSON text under its key).
    static void SavePlayerPersonalDetails(const PlayerPersonalDetails& record);
    static void SavePlayerProgressData(const PlayerProgressData& record);
    static void SaveMatchDetails(const MatchDetails& record);
    static void SaveSettingsData(const SettingsData& record);
    static void SaveAccessibilityData(const AccessibilityData& record);

    static std::optional<PlayerPersonalDetails> GetPlayerPersonalDetails();
    static std::optional<MatchDetails> GetMatchDetails();
    // Parses jsonData when it is not empty (for example a server's progress text), otherwise the
    // stored progress entry.
    static std::optional<PlayerProgressData> GetPlayerProgressData(std::string_view jsonData = "");
    static std::optional<SettingsData> GetSettingsData();
    static std::optional<AccessibilityData> GetAccessibilityData();

    // The readers' rules on a given text (also what the stored entries go through).
    static std::optional<PlayerPersonalDetails> ReadPlayerPersonalDetails(std::string_view text);
    static std::optional<MatchDetails> ReadMatchDetails(std::string_view text);
    static std::optional<PlayerProgressData> ReadPlayerProgressData(std::string_view text);
    static std::optional<SettingsData> ReadSettingsData(std::string_view text);
    static std::optional<AccessibilityData> ReadAccessibilityData(std::string_view text);

    // A progress text from the game API server, ready for the progress reader: as it came when it
    // is already a JSON object (letters, \u escapes and quotes in names stay whole), else with the
    // backslashes of the server's escaped form removed.
    static std::string ServerProgressText(std::string text);

    // The system's JSON text of each record. The progress record travels as text inside the
    // progress report, so its letters stay as they are and the report's body escapes them once.
    static std::string ToJsonText(const PlayerPersonalDetails& record);
    static std::string ToJsonText(const PlayerProgressData& record);
    static std::string ToJsonText(const MatchDetails& record);
    static std::string ToJsonText(const SettingsData& record);
    static std::string ToJsonText(const AccessibilityData& record);
};

}  // namespace zentari
