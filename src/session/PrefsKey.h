#pragma once
// Storage keys of the records; the stored key text is the value's name, letter for letter.
#include <string_view>

namespace zentari {

enum class PrefsKey : int {
    AI_Data = 0,
    PlayerPersonalDetails = 1,
    PlayerProgressData = 2,
    MatchDetails = 3,
    SettingsData = 4,
    // The last progress report the game API server has not yet taken (its request body).
    PendingProgressUpload = 5,
    AccessibilityData = 6,
    // The progress record last known to be the server's: local matches beyond it are the ones
    // the server has not seen, added to its record when it is read.
    ProgressServerBase = 7,
};

constexpr std::string_view PrefsKeyName(PrefsKey key) {
    switch (key) {
        case PrefsKey::AI_Data: return "AI_Data";
        case PrefsKey::PlayerPersonalDetails: return "PlayerPersonalDetails";
        case PrefsKey::PlayerProgressData: return "PlayerProgressData";
        case PrefsKey::MatchDetails: return "MatchDetails";
        case PrefsKey::SettingsData: return "SettingsData";
        case PrefsKey::PendingProgressUpload: return "PendingProgressUpload";
        case PrefsKey::AccessibilityData: return "AccessibilityData";
        case PrefsKey::ProgressServerBase: return "ProgressServerBase";
    }
    return "";
}

}  // namespace zentari
