#pragma once
// Analytics for tests and the headless host: records every event with its parameters.
#include <string>
#include <vector>

#include "platform/Analytics.h"

namespace zentari {

class HeadlessAnalytics : public AnalyticsService {
public:
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    void CheckDependencies(std::function<void(bool)> available) override {
        if (available) available(this->available);
    }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }

    bool available = true;
    std::vector<Event> events;
};

}  // namespace zentari
