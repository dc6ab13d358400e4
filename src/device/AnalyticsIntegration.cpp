/*
 * Connects the game to the analytics and push services and forwards its events. The constructor
 * asks the analytics service for its dependencies, and a positive answer sets isReady, registers
 * for push and starts a repeating flush. LogEvent depends on that flag, so events logged earlier
 * are dropped, not queued here. Callbacks that touch this object are wrapped in Scoped, which ties
 * them to its life.
 */
#include "device/AnalyticsIntegration.h"

#include <vector>

#include "platform/Analytics.h"
#include "platform/Log.h"
#include "platform/Push.h"

namespace zentari {

namespace {
constexpr const char* kTag = "AnalyticsIntegration";
}

AnalyticsIntegration::AnalyticsIntegration() {
    instance_ = this;
    AnalyticsService* service = AnalyticsService::instance;
    if (!service) {
        LogInfo(kTag, "no analytics service: events are not reported");
        return;
    }
    // The answer may come at once or later; it only sets isReady and starts the push set-up.
    service->CheckDependencies(Scoped([this](bool available) {
        isReady = available;
        if (!available) {
            LogWarning(kTag, "the analytics service is unavailable: no analytics and no push this run");
            return;
        }
        SetUpPush();
        if (FrameLoop::instance) {
            flush_ = InvokeRepeating(
                [] {
                    // Looked up on every run, so the repeating call keeps no pointer to a service
                    // that may have been removed.
                    if (AnalyticsService::instance) AnalyticsService::instance->Flush();
                },
                FLUSH_PERIOD, FLUSH_PERIOD);
        }
    }));
}

AnalyticsIntegration::~AnalyticsIntegration() {
    // Leaves the pointer alone if a newer object has replaced it.
    if (instance_ == this) instance_ = nullptr;
}

void AnalyticsIntegration::SetUpPush() {
    PushService* push = PushService::instance;
    if (!push) return;
    push->SetAutoInitEnabled(true);
    push->SubscribeToTopic(topic);
    // Each new token replaces the last, and finaltoken includes the prefix, so it is not the bare
    // token.
    push->SetTokenListener(Scoped([this](const std::string& token) { finaltoken = std::string(TOKEN_PREFIX) + token; }));
    // The answer is not needed: messages show where the user allows them.
    push->RequestPermission([](bool) {});
}

void AnalyticsIntegration::LogEvent(std::string_view Event, std::string_view Parameter, std::string_view Param_1,
                                    std::string_view Param_2, std::string_view Param_3, std::string_view Param_4,
                                    std::string_view Param_5, std::string_view Param_6, std::string_view Param_7,
                                    std::string_view Param_8, std::string_view Param_9, std::string_view Param_10,
                                    int64_t Currency_Id, int64_t Currency_Value, int64_t Account_Balance) {
    AnalyticsService* service = AnalyticsService::instance;
    // The service is tested again because it can be gone even after isReady was set.
    if (!isReady || !service) return;
    std::vector<AnalyticsParameter> params;
    // One "Parameter", ten texts and three integers make 14, so the vector does not regrow.
    params.reserve(14);
    params.emplace_back("Parameter", std::string(Parameter));
    const std::string_view texts[] = {Param_1, Param_2, Param_3, Param_4, Param_5,
                                      Param_6, Param_7, Param_8, Param_9, Param_10};
    // Empty texts are sent too, which keeps the parameter set the same for every event; index 0
    // becomes "Param_1".
    for (size_t i = 0; i < 10; ++i) params.emplace_back("Param_" + std::to_string(i + 1), std::string(texts[i]));
    params.emplace_back("Currency_Id", Currency_Id);
    params.emplace_back("Currency_Value", Currency_Value);
    params.emplace_back("Account_Balance", Account_Balance);
    service->LogEvent(std::string(Event), params);
}

}  // namespace zentari
