#pragma once
// Analytics events of the game: one event name with one value, the other
// parameters left empty.
#include <string>

namespace zentari {

class GameAnalytics {
public:
    static void LogEvent(const std::string& event, const std::string& value);
};

}  // namespace zentari
