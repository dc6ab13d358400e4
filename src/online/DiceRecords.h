#pragma once
// The dice records kept in the data folder: "dice/<table id>.json", one per match, and
// "dice/index.json", the table ids newest last. At most KEEP records stay; keeping one more
// removes the oldest.
#include <optional>
#include <string>
#include <vector>

namespace zentari {

class DiceRecords {
public:
    static constexpr size_t KEEP = 50;

    // Writes the record of a table (replacing one of the same table) and drops the oldest beyond
    // KEEP; false with error set when it cannot be written.
    static bool Keep(const std::string& tableId, const std::string& recordJson, std::string* error);
    // Table ids of the kept records, newest first.
    static std::vector<std::string> List();
    // A kept record's text, or nullopt.
    static std::optional<std::string> Load(const std::string& tableId);
    // The file of a table's record ("dice/<plain characters of the id>.json").
    static std::string PathOf(const std::string& tableId);
};

}  // namespace zentari
