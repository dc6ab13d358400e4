#pragma once
// "Dice proof": what a kept dice record comes to, in a few lines a player reads (table, how often
// each face came up, the verdict), and the record shared as its JSON text so that anyone can check
// it (zentari-headless --verify-dice, or docs/dice-check.html in a browser).
#include <optional>
#include <string>

namespace zentari {

class DiceProofView {
public:
    static constexpr const char* BUTTON_TEXT = "Dice proof";
    static constexpr const char* SHARE_TEXT = "Share";
    static constexpr const char* CLOSE_TEXT = "Close";
    static constexpr const char* OLDER_TEXT = "Older";
    static constexpr const char* NONE_TEXT = "No dice records yet. One is kept after every online match whose dice can be checked.";
    static constexpr const char* UNREADABLE_TEXT = "This dice record cannot be read.";
    static constexpr const char* VERIFIED_TEXT = "Verified: every die is the one the seeds give.";

    // The lines shown for a kept record's text.
    static std::string Text(const std::string& recordJson);
    // Hands the record's text to the share sheet (the clipboard on the desktop).
    static void Share(const std::string& recordJson);

    // The proof of the kept record of a table: its lines and the record to share; without a
    // record (none kept for the table), the note that there is none.
    struct Shown {
        std::string text;
        std::optional<std::string> record;
    };
    static Shown For(const std::string& tableId);
};

}  // namespace zentari
