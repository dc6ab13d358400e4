#pragma once
// The common analytics event of the game: one event name with one value, the other parameters
// left empty; through AnalyticsIntegration, so it is dropped while analytics is not ready.
#include <string>

namespace zentari {

class GameAnalytics {
public:
    static void LogEvent(const std::string& event, const std::string& value);
};

}  // namespace zentari
