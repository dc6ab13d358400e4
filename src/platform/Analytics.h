#pragma once
// The analytics service: named events with text and integer parameters.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zentari {

using AnalyticsValue = std::variant<std::string, int64_t>;
using AnalyticsParameter = std::pair<std::string, AnalyticsValue>;

class AnalyticsService {
public:
    // The host's service; set by the constructor, cleared by the destructor. Callers check it.
    static inline AnalyticsService* instance = nullptr;

    AnalyticsService() { instance = this; }
    virtual ~AnalyticsService() {
        if (instance == this) instance = nullptr;
    }
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Checks (and where possible fixes) what the service needs; available(true) when usable.
    virtual void CheckDependencies(std::function<void(bool available)> available) = 0;
    // Parameters are sent in the given order.
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    // Sends what is held back now (a service that queues events); nothing for one that does not.
    virtual void Flush() {}
};

}  // namespace zentari
