// A match server that floods the link: 10,000 events a second for 5 s, then one real event. The
// queue stays bounded, the real event is handled within a few seconds, one warning says what went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/LinkFixture.h"
#include "platform/Log.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

constexpr double FRAME = HeadlessHost::kFrameSeconds;
constexpr int EVENTS_PER_SECOND = 10000;
constexpr double FLOOD_SECONDS = 5;

const char* PLAYERS =
    R"([[{"userId":"u1","userName":"Me","totalLifes":3,"status":"Active","isturn":1,"nextturndice":4,"isWin":0,)"
    R"("fourToken":[{"tokenIndex":0,"position":0}],"randomBooster":0,"choiseBooster":0,"isStart":1,"tableId":"T1"}]])";

// One row of the flood: the server event and its JSON arguments as they arrive, and the name the
// log line must contain for that kind.
struct FloodCase {
    const char* name;
    const char* event;
    const char* arguments;
    const char* dropped;  // the kind the warning names
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const FloodCase& c, std::ostream* os) { *os << c.name; }

// The first four kinds can enter the queue; the last two are the ones IgnoredEventsAreNotQueued
// shows staying out of it. A flood of either sort must still end in one warning.
const FloodCase FLOODS[] = {
    {"ChatLines", "sendMessage", R"([{"from":"u2","to":"u2","title":"m","desc":"spam"}])", "ON_MESSAGE_FOUND"},
    {"Gifts", "sendMessage", R"([{"from":"u2","to":"u1","title":"c","desc":"rose"}])", "ON_MESSAGE_FOUND"},
    {"TurnCountdowns", "rollDiceTimer", "[19]", "ROLL_DICE_COUNT_DOWN"},
    {"MatchmakingCountdowns", "startRoundWaiting", "[30]", "MATCH_MAKING_COUNT_DOWN"},
    {"IgnoredSinglePlayerObjects", "singlePlayerObj", R"([{"a":1}])", "SINGLE_PLAYER_OBJECT"},
    {"IgnoredOnlineCounts", "onlinePlayerCount", R"([{"online":3,"private":1}])", "ONLINE_PLAYER_COUNT"},
};

class SocketFloodTest : public LinkFixture, public ::testing::WithParamInterface<FloodCase> {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // The list is a static that outlives a single test, so what an earlier case logged has to
        // go first.
        warnings().clear();
        level = Log::Level();
        // The sink captures nothing and reaches the list through the static function. The line
        // comes as a view, so emplace_back makes a string of its own from it.
        Log::SetSink([](LogLevel l, std::string_view line) {
            if (l == LogLevel::Warning) warnings().emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink goes before the base class takes the link down, so warnings logged by that step
        // are not collected.
        Log::SetSink(nullptr);
        Log::SetLevel(level);
        LinkFixture::TearDown();
    }
    static std::vector<std::string>& warnings() {
        static std::vector<std::string> lines;
        return lines;
    }
    LogLevel level = LogLevel::Info;
};

TEST_P(SocketFloodTest, RealEventAfterAFiveSecondFloodIsHandledWithinTheQueueBound) {
    const FloodCase& c = GetParam();
    StartLink();
    ConnectNow();
    // Forgets what connecting recorded, so that finding playerObject:1 later can mean just the
    // real event.
    calls.clear();
    // The cast cuts the fraction off and the one added makes up for it, so the rate does not fall
    // below 10,000 a second. With frames of 1/60 s, 166.67 would become 166 and then 167.
    const int perFrame = static_cast<int>(EVENTS_PER_SECOND * FRAME) + 1;
    size_t longest = 0;
    const int frames = static_cast<int>(FLOOD_SECONDS / FRAME);
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < perFrame; ++i) hub.Current()->ServerEvent(c.event, c.arguments);
        // Measured after the frame's events are in and before the frame runs, when the queue is at
        // its longest.
        longest = std::max(longest, link->socketResponse.size());
        host.StepFrame();
    }
    EXPECT_LE(longest, SocketController::MAX_QUEUED_RESPONSES);

    hub.Current()->ServerEvent("playerObject", PLAYERS);
    const double sent = host.Loop().Time();
    // The worst case is a full queue ahead of the real event, read at one response per delay; the
    // quarter second is slack for frame rounding.
    const double bound = SocketController::MAX_QUEUED_RESPONSES * SocketController::RESPONSE_READ_DELAY + 0.25;
    while (!Called("playerObject:1") && host.Loop().Time() - sent < 60) host.StepFrame();
    ASSERT_TRUE(Called("playerObject:1"));
    const double waited = host.Loop().Time() - sent;
    EXPECT_LE(waited, bound);
    RecordProperty("secondsToRealEvent", std::to_string(waited));

    // One more second gives a surplus warning time to show up before they are counted.
    host.Advance(1.0);
    // Has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(warnings().size(), 1u) << (warnings().empty() ? "no warning" : warnings().back());
    EXPECT_NE(warnings()[0].find(c.dropped), std::string::npos) << warnings()[0];
}

INSTANTIATE_TEST_SUITE_P(Floods, SocketFloodTest, ::testing::ValuesIn(FLOODS),
                         CaseName());

class SocketQueueTest : public LinkFixture {};

// The numbers tell two designs apart. If 18 took over the place of 19, it would come before
// diceResult; dropping 19 and adding 18 at the back gives dice, 18, 29.
TEST_F(SocketQueueTest, NewerCountdownReplacesTheQueuedOneAndTakesItsTurnInArrivalOrder) {
    StartLink();
    ConnectNow();
    calls.clear();
    hub.Current()->ServerEvent("rollDiceTimer", "[19]");
    hub.Current()->ServerEvent("diceResult", R"([{"userId":"u2","diceNumber":5}])");
    hub.Current()->ServerEvent("startRoundWaiting", "[30]");
    hub.Current()->ServerEvent("rollDiceTimer", "[18]");
    hub.Current()->ServerEvent("startRoundWaiting", "[29]");
    host.Advance(1.2);
    EXPECT_EQ(calls, (std::vector<std::string>{"diceResult:u2:5", "rollDiceTimer:18", "startRoundWaiting:29"}));
}

TEST_F(SocketQueueTest, PastTheBoundTheOldestChatLinesGoAndNoGameEvent) {
    StartLink();
    ConnectNow();
    calls.clear();
    const size_t bound = SocketController::MAX_QUEUED_RESPONSES;
    hub.Current()->ServerEvent("playerObject", PLAYERS);
    for (size_t i = 0; i < bound; ++i) {
        hub.Current()->ServerEvent("sendMessage",
                                   R"([{"from":"u2","to":"u2","title":"m","desc":"line )" + std::to_string(i) + R"("}])");
    }
    hub.Current()->ServerEvent("diceResult", R"([{"userId":"u2","diceNumber":5}])");
    hub.Current()->ServerEvent("moveTokenResult", R"([{"userId":"u2","tokenIndex":1,"diceNum":5}])");
    // No frame has run since the first event, so this size comes from the queue's own trimming and
    // not from reading.
    EXPECT_EQ(link->socketResponse.size(), bound);
    host.Advance(0.2 * (bound + 2));
    ASSERT_EQ(calls.size(), bound);
    EXPECT_EQ(calls.front(), "playerObject:1");
    // The three oldest chat lines made room.
    EXPECT_EQ(calls[1], "sendMessage:line 3");
    EXPECT_EQ(calls[calls.size() - 3], "sendMessage:line " + std::to_string(bound - 1));
    EXPECT_EQ(calls[calls.size() - 2], "diceResult:u2:5");
    EXPECT_EQ(calls.back(), "moveTokenResult:1:5");
}

TEST_F(SocketQueueTest, IgnoredEventsAreNotQueued) {
    StartLink();
    ConnectNow();
    hub.Current()->ServerEvent("singlePlayerObj", R"([{"a":1}])");
    hub.Current()->ServerEvent("onlinePlayerCount", R"([{"online":3,"private":1}])");
    // A reconnect attempt reported by the connection must leave the queue empty as well.
    if (hub.Current()->onAttempt) hub.Current()->onAttempt(1);
    EXPECT_TRUE(link->socketResponse.empty());
}

}  // namespace
}  // namespace zentari
