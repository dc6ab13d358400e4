/*
 * Turns a kept dice record into the few lines a player reads: For loads the record by table id,
 * Text parses it and recomputes the verdict, and the same JSON text is returned so that Share can
 * pass it on unchanged.
 */
#include "online/DiceProofView.h"

#include "online/DiceRecord.h"
#include "online/DiceRecords.h"
#include "platform/ShareSheet.h"

namespace zentari {

std::string DiceProofView::Text(const std::string& recordJson) {
    std::string error;
    const std::optional<DiceRecord> record = DiceRecord::Read(recordJson, &error);
    if (!record) return UNREADABLE_TEXT;
    const DiceRecordCheck check = DiceRecordCheck::Of(*record);
    std::string text = "Table " + record->tableId + "\n";
    text += std::to_string(check.Dice()) + " dice:";
    // Index k counts face k + 1, so a tally starting {2, 0, ...} reads "1 came up 2x, 2 came up
    // 0x".
    for (size_t k = 0; k < check.tally.size(); ++k)
        text += (k ? ", " : " ") + std::to_string(k + 1) + " came up " + std::to_string(check.tally[k]) + "x";
    text += "\n";
    text += check.Verified() ? std::string(VERIFIED_TEXT) : "Check failed: " + check.failure + ".";
    return text;
}

void DiceProofView::Share(const std::string& recordJson) {
    if (ShareSheet::instance) ShareSheet::instance->ShareText(recordJson);
}

DiceProofView::Shown DiceProofView::For(const std::string& tableId) {
    std::optional<std::string> record = tableId.empty() ? std::nullopt : DiceRecords::Load(tableId);
    if (!record) return {NONE_TEXT, std::nullopt};
    // Braced initialisers run left to right, so Text has read the record before the move takes it.
    return {Text(*record), std::move(record)};
}

}  // namespace zentari
