/*
 * Forwards an event name and its value to the shared analytics integration, when there is one.
 */
#include "device/GameAnalytics.h"

#include "device/AnalyticsIntegration.h"

namespace zentari {

void GameAnalytics::LogEvent(const std::string& event, const std::string& value) {
    if (AnalyticsIntegration* analytics = AnalyticsIntegration::SharedInstance()) analytics->LogEvent(event, value);
}

}  // namespace zentari
