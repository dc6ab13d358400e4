// The client against a hostile match server (hostile.js): it announces a 1 GiB message limit and
// then sends what the case names. Each case ends with an ordinary event "after", so the table
// says both what reached the handlers and whether the connection survived.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeerProcess.h"
#include "support/RealTimePump.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

struct HostileCase {
    const char* name;      // test name
    const char* peerCase;  // hostile.js case
    const char* event;     // the event the case sends, counted
    size_t delivered;      // how many of it reach the handler
    bool survives;         // "after" arrives and the connection stays up
    const char* disconnect;  // reason when it does not survive
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase CASES[] = {
    {"TextAboveTheCapClosesWhateverTheServerAnnounced", "text-above-cap", "huge", 0, false, "transport error"},
    {"TextAtTheCapIsDelivered", "text-at-cap", "huge", 1, true, ""},
    {"NumberArrayAtTheCapIsDelivered", "numbers-at-cap", "huge", 1, true, ""},
    {"DeepNestingIsDroppedAndTheLinkStays", "deep-nesting", "deep", 0, true, ""},
    {"UnknownEnginePacketClosesWithParseError", "garbage-engine-packet", "none", 0, false, "parse error"},
    {"GarbageSocketPacketIsDropped", "garbage-socket-packet", "none", 0, true, ""},
    {"TruncatedEventIsDropped", "truncated-event", "playerObject", 0, true, ""},
    {"BinaryFrameIsDropped", "binary-frame", "none", 0, true, ""},
    {"EventNameNotTextIsDropped", "event-name-not-text", "none", 0, true, ""},
    {"CountdownFloodIsDeliveredInFull", "flood-countdown", "rollDiceTimer", 2000, true, ""},
    {"ChatFloodIsDeliveredInFull", "flood-chat", "sendMessage", 2000, true, ""},
    {"IgnoredEventFloodIsDeliveredInFull", "flood-ignored", "singlePlayerObj", 2000, true, ""},
};

class HostilePeerTest : public ::testing::TestWithParam<HostileCase> {
protected:
    static void SetUpTestSuite() {
        if (!PeerProcess::Unavailable().empty()) return;
        peer = new PeerProcess();
        if (!peer->Start({}, 0, "hostile.js")) {
            delete peer;
            peer = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    void SetUp() override {
        MainThreadQueue::Clear();
        if (auto why = PeerProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
        ASSERT_NE(peer, nullptr) << "hostile.js did not start";
        // Every refused message is a warning; a flood of them would drown the test's output.
        level = Log::Level();
        Log::SetLevel(LogLevel::Error);
    }
    void TearDown() override {
        Log::SetLevel(level);
        MainThreadQueue::Clear();
        EXPECT_TRUE(SocketIoClient::WaitForNetworkThreads(5));
    }

    static PeerProcess* peer;
    LogLevel level = LogLevel::Info;
};

PeerProcess* HostilePeerTest::peer = nullptr;

TEST_P(HostilePeerTest, Case) {
    const HostileCase& c = GetParam();
    SocketIoClient client;
    int connects = 0;
    std::vector<std::string> disconnects;
    size_t delivered = 0;
    size_t deliveredBytes = 0;
    bool after = false;
    client.OnConnect([&] { ++connects; });
    client.OnDisconnect([&](const std::string& reason) { disconnects.push_back(reason); });
    client.On(c.event, [&](const std::string& json) {
        ++delivered;
        deliveredBytes = json.size();
    });
    client.On("after", [&](const std::string&) { after = true; });

    SocketIoOptions options;
    options.reconnection = false;
    options.connectTimeout = 10;
    options.query = {{"case", c.peerCase}};
    client.Connect(peer->Url(), options);
    ASSERT_TRUE(PumpUntil([&] { return connects > 0; })) << "no connection";

    if (c.survives) {
        ASSERT_TRUE(PumpUntil([&] { return after; })) << "the ordinary event after the case never arrived";
        EXPECT_TRUE(client.IsConnected());
        EXPECT_TRUE(disconnects.empty());
    } else {
        ASSERT_TRUE(PumpUntil([&] { return !disconnects.empty(); })) << "the connection was kept";
        EXPECT_EQ(disconnects[0], c.disconnect);
        PumpFor(0.2);
        EXPECT_FALSE(after);
    }
    EXPECT_EQ(delivered, c.delivered);
    if (std::string(c.peerCase).find("at-cap") != std::string::npos) {
        // The whole message reached the handler: argument 0 is all but the frame's `42["huge",` and `]`.
        EXPECT_EQ(deliveredBytes, SocketIoOptions{}.maxPayload - std::string("42[\"huge\",]").size());
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostilePeerTest, ::testing::ValuesIn(CASES),
                         CaseName());

}  // namespace
}  // namespace zentari
