#include "device/GameAnalytics.h"

#include <vector>

#include "platform/Analytics.h"

namespace zentari {

void GameAnalytics::LogEvent(const std::string& event, const std::string& value) {
    AnalyticsService* service = AnalyticsService::instance;
    if (!service) return;
    std::vector<AnalyticsParameter> params;
    params.emplace_back("Parameter", value);
    for (int i = 1; i <= 10; ++i) params.emplace_back("Param_" + std::to_string(i), std::string());
    params.emplace_back("Currency_Id", int64_t{1});
    params.emplace_back("Currency_Value", int64_t{0});
    params.emplace_back("Account_Balance", int64_t{0});
    service->LogEvent(event, params);
}

}  // namespace zentari
