/*
 * Keeps a limited number of dice records on disk, one file per table, with an index file that
 * gives their age. Keep writes the record first, then moves its id to the end of the index and
 * removes files from the front; List and Load only read.
 */
#include "online/DiceRecords.h"

#include <algorithm>
#include <cctype>

#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"

namespace zentari {

namespace {

constexpr size_t kMaxRecordBytes = 4 << 20;
const char* const kIndex = "dice/index.json";

// The table id names the file: only its plain characters.
std::string FileName(const std::string& tableId) {
    std::string name;
    for (char c : tableId)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') name += c;
    // Runs after filtering, so an id made only of other characters, such as "//", also becomes
    // "table".
    if (name.empty() || name.size() > 64) name = "table";
    return name;
}

// Oldest first.
std::vector<std::string> ReadIndex() {
    std::vector<std::string> ids;
    // A missing, oversized or unparsable index counts as empty, so Keep then starts a new one.
    const std::optional<std::string> text = ReadSmallFile(DataFilePath(kIndex), 1 << 20);
    const std::optional<JsonValue> parsed = text ? ParseJson(*text) : std::nullopt;
    if (!parsed || !parsed->is_array()) return ids;
    for (const JsonValue& id : *parsed)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
}

}  // namespace

std::string DiceRecords::PathOf(const std::string& tableId) { return DataFilePath("dice/" + FileName(tableId) + ".json"); }

bool DiceRecords::Keep(const std::string& tableId, const std::string& recordJson, std::string* error) {
    if (!WriteFileReplacing(PathOf(tableId), recordJson, error)) return false;
    std::vector<std::string> ids = ReadIndex();
    const std::string name = FileName(tableId);
    // Compares file names, not ids: "T 1" and "T1" share T1.json. Were the older id left in,
    // dropping it later would delete the file of the newer one.
    ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const std::string& id) { return FileName(id) == name; }),
              ids.end());
    ids.push_back(tableId);
    while (ids.size() > KEEP) {
        if (!RemoveFile(PathOf(ids.front()))) LogWarning("dice", "cannot remove the old record of ", ids.front());
        // The id goes even when its file could not be removed; otherwise this loop would not end.
        ids.erase(ids.begin());
    }
    return WriteFileReplacing(DataFilePath(kIndex), JsonValue(ids).dump(), error);
}

std::vector<std::string> DiceRecords::List() {
    std::vector<std::string> ids = ReadIndex();
    std::reverse(ids.begin(), ids.end());
    return ids;
}

std::optional<std::string> DiceRecords::Load(const std::string& tableId) {
    return ReadSmallFile(PathOf(tableId), kMaxRecordBytes);
}

}  // namespace zentari
