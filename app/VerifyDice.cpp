/*
 * Reads a dice record from a file, has DiceRecordCheck recompute it from its seeds, and appends a
 * readable report to the caller's string.
 */
#include "VerifyDice.h"

#include "online/DiceRecord.h"
#include "platform/Files.h"

namespace zentari {

int VerifyDiceFile(const std::string& path, std::string& out) {
    // The limit is 16 << 20, or 16777216.
    const std::optional<std::string> text = ReadSmallFile(path, 16 << 20);
    if (!text) {
        out += "cannot read " + path + "\n";
        return 2;
    }
    std::string error;
    const std::optional<DiceRecord> record = DiceRecord::Read(*text, &error);
    if (!record) {
        out += path + ": " + error + "\n";
        return 2;
    }
    const DiceRecordCheck check = DiceRecordCheck::Of(*record);
    out += "table " + record->tableId + ", " + std::to_string(record->players.size()) + " players, commitment " +
           record->commitment + "\n";
    for (const DiceRecordCheck::Turn& t : check.turns) {
        out += "turn " + std::to_string(t.turn) + (t.userId.empty() ? "" : " (" + t.userId + ")") + ": " +
               std::to_string(t.seen);
        // A mismatch is noted and the loop goes on, so the report covers each turn in the check.
        if (t.computed != t.seen) out += "  MISMATCH: the seeds give " + std::to_string(t.computed);
        out += "\n";
    }
    out += "tally:";
    // Index k holds the count for face k + 1: a tally[0] of 3 prints as "1=3".
    for (size_t k = 0; k < check.tally.size(); ++k)
        out += " " + std::to_string(k + 1) + "=" + std::to_string(check.tally[k]);
    out += "\n";
    // The verdict comes from the check itself, not from the mismatches printed above.
    if (check.Verified()) {
        out += "verified: all " + std::to_string(check.Dice()) + " dice are the ones the revealed seeds give\n";
        return 0;
    }
    out += "FAILED: " + check.failure + "\n";
    return 1;
}

}  // namespace zentari
