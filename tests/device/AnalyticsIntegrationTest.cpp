/*
 * Checks how AnalyticsIntegration forwards events to the analytics service, registers for push and
 * flushes on a timer. Its constructor takes no arguments, so the host and the headless doubles are
 * created first and it finds them by itself. Events and push both hang on the answer to the
 * dependency check, which HeadlessAnalytics gives by the end of construction and SlowAnalytics
 * leaves to the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "device/AnalyticsIntegration.h"
#include "platform/device/HeadlessAnalytics.h"
#include "platform/device/HeadlessPush.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

// A service that answers its check only when the test says so.
class SlowAnalytics : public HeadlessAnalytics {
public:
    // Stores the callback without calling it, so the integration stays unready until the test
    // calls pending itself.
    void CheckDependencies(std::function<void(bool)> available) override { pending = std::move(available); }
    std::function<void(bool)> pending;
};

// std::get throws when the parameter holds another type, so a value sent as a number fails the
// test here.
std::string Text(const AnalyticsParameter& p) { return std::get<std::string>(p.second); }

TEST(AnalyticsIntegration, EventsBeforeTheServiceAnsweredAreDroppedNotQueued) {
    HeadlessHost host;
    SlowAnalytics service;
    HeadlessPush push;
    AnalyticsIntegration analytics;
    analytics.LogEvent("Main_Menu", "Main_Menu");
    ASSERT_TRUE(service.pending);
    // The answer comes after the first event, which must not be replayed now; the event logged
    // afterwards is the one that arrives.
    service.pending(true);
    EXPECT_TRUE(analytics.isReady);
    EXPECT_TRUE(service.events.empty()) << "the early event is gone";
    analytics.LogEvent("Settings", "Settings");
    EXPECT_EQ(service.events.size(), 1u);
}

TEST(AnalyticsIntegration, AnUnavailableServiceMeansNoEventsAndNoPush) {
    HeadlessHost host;
    HeadlessAnalytics service;
    // Must be set before the integration is created, because the check is answered by the time the
    // constructor returns.
    service.available = false;
    HeadlessPush push;
    AnalyticsIntegration analytics;
    analytics.LogEvent("Main_Menu", "Main_Menu");
    EXPECT_FALSE(analytics.isReady);
    EXPECT_TRUE(service.events.empty());
    EXPECT_TRUE(push.topics.empty());
    EXPECT_FALSE(push.autoInit);
}

TEST(AnalyticsIntegration, AnEventCarriesFourteenParametersInOrder) {
    HeadlessHost host;
    HeadlessAnalytics service;
    AnalyticsIntegration analytics;
    // After the event name comes the value of Parameter, then ten values for Param_1 to Param_10:
    // "win" is the sixth of them and "source" the tenth. The integration adds three more by
    // itself, which makes 1 + 10 + 3 = 14.
    analytics.LogEvent(AnalyticsIntegration::Online_Multiplayer, AnalyticsIntegration::Online_Multiplayer_End, "",
                       "", "", "", "", "win", "", "", "", "source");
    ASSERT_EQ(service.events.size(), 1u);
    const auto& event = service.events[0];
    EXPECT_EQ(event.name, "Online_Multiplayer");
    ASSERT_EQ(event.parameters.size(), 14u);
    EXPECT_EQ(event.parameters[0].first, "Parameter");
    EXPECT_EQ(Text(event.parameters[0]), "OnlineMultiplayer_End");
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(event.parameters[i].first, "Param_" + std::to_string(i));
    EXPECT_EQ(Text(event.parameters[6]), "win");
    EXPECT_EQ(Text(event.parameters[10]), "source");
    EXPECT_EQ(Text(event.parameters[1]), "");
    EXPECT_EQ(event.parameters[11].first, "Currency_Id");
    EXPECT_EQ(std::get<int64_t>(event.parameters[11].second), 1);
    EXPECT_EQ(std::get<int64_t>(event.parameters[12].second), 0);
    EXPECT_EQ(event.parameters[13].first, "Account_Balance");
}

TEST(AnalyticsIntegration, PushRegistersOnTheTopicAndKeepsTheLastToken) {
    HeadlessHost host;
    HeadlessAnalytics service;
    HeadlessPush push;
    AnalyticsIntegration analytics;
    EXPECT_TRUE(push.autoInit);
    EXPECT_EQ(push.topics, std::vector<std::string>{"TestTopic"});
    push.ReceiveToken("abc");
    push.ReceiveToken("def");
    EXPECT_EQ(analytics.finaltoken, "Received Registration Token: def");
}

TEST(AnalyticsIntegration, QueuedEventsAreOfferedAgainEveryHalfMinute) {
    class CountingAnalytics : public HeadlessAnalytics {
    public:
        void Flush() override { ++flushes; }
        int flushes = 0;
    };
    HeadlessHost host;
    CountingAnalytics service;
    AnalyticsIntegration analytics;
    // The three checks stand at 29.9, 30.1 and 60.1 seconds, so an early flush or a timer that
    // fires just once would show.
    host.Advance(29.9);
    EXPECT_EQ(service.flushes, 0);
    host.Advance(0.2);
    EXPECT_EQ(service.flushes, 1);
    host.Advance(30);
    EXPECT_EQ(service.flushes, 2);
}

}  // namespace
}  // namespace zentari
