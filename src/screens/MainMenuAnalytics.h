#pragma once
// Analytics events of the main-menu screens: one event name with one value, the other
// parameters left empty.
#include <string>

namespace zentari {

class MainMenuAnalytics {
public:
    static void LogEvent(const std::string& event, const std::string& value);
};

}  // namespace zentari
