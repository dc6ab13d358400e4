/*
 * Runs the Socket.IO client over real loopback connections, mostly against a Node peer started by
 * the fixture, and checks what its handlers see. Recorder registers the handlers and stores what
 * they are given; they run on the test's own thread when the MainThreadQueue is drained, so a test
 * must pump before it looks at results. The usual order is to start the peer, register listeners,
 * connect, emit, then pump until a condition holds. The last tests need no peer: they use a mute
 * TCP listener, a bad address, a closed port or an injected event.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PeerProcess.h"
#include "support/CaseName.h"
#include "support/RealTimePump.h"
#include "platform/MainThreadQueue.h"
#include "platform/SocketIo.h"

namespace zentari {
namespace {

using Json = nlohmann::ordered_json;

// A client with every listener recorded.
struct Recorder {
    SocketIoClient client;
    int connects = 0;
    std::vector<std::string> disconnects;
    std::vector<std::string> errors;
    std::vector<int> attempts;
    // Event name and its JSON text, in the order the handlers ran, over the events given to
    // Listen.
    std::vector<std::pair<std::string, std::string>> events;

    // The handlers hold this, so a Recorder must stay at one address while its client lives; a
    // test that needs to end one early keeps it behind a unique_ptr.
    Recorder() {
        client.OnConnect([this] { ++connects; });
        client.OnDisconnect([this](const std::string& reason) { disconnects.push_back(reason); });
        client.OnConnectError([this](const std::string& text) { errors.push_back(text); });
        client.OnReconnectAttempt([this](int attempt) { attempts.push_back(attempt); });
    }
    // The name is captured by value because the caller's string may be a temporary that is gone
    // before the event comes.
    void Listen(const std::string& event) {
        client.On(event, [this, event](const std::string& json) { events.emplace_back(event, json); });
    }
    // Searches from the newest event back and returns null when there is none. The pointer goes
    // into the events vector, so it may dangle once another event is recorded; read it before
    // pumping again.
    const std::string* Last(const std::string& event) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if (it->first == event) return &it->second;
        }
        return nullptr;
    }
};

// With reconnection off, a lost or failed connection is final and no later attempt changes the
// counts a test checks.
SocketIoOptions NoRetry(float timeout = 10) {
    SocketIoOptions options;
    options.reconnection = false;
    options.connectTimeout = timeout;
    return options;
}

// The peer belongs to the fixture and so outlives a Recorder local to the test body: the client
// goes first, while its server may still be running. TearDown then waits for the network threads,
// when those clients are already destroyed.
class SocketIoClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue is shared by the whole process, so work left by an earlier test would
        // otherwise run in this one.
        MainThreadQueue::Clear();
        if (auto why = PeerProcess::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    }
    void TearDown() override {
        MainThreadQueue::Clear();
        EXPECT_TRUE(SocketIoClient::WaitForNetworkThreads(5)) << "a network thread outlived its client";
    }

    void StartPeer(const std::vector<std::string>& arguments = {}) {
        ASSERT_TRUE(peer.Start(arguments)) << "peer.js did not start";
    }
    // Returns once the connect handler has run. Events that arrive meanwhile are delivered too, so
    // listeners must be registered before this call.
    void ConnectAndWait(Recorder& r, const SocketIoOptions& options = NoRetry()) {
        r.client.Connect(peer.Url(), options);
        ASSERT_TRUE(PumpUntil([&] { return r.connects > 0; })) << (r.errors.empty() ? "" : r.errors.back());
    }

    PeerProcess peer;
};

TEST_F(SocketIoClientTest, ConnectsAndReceivesTheServersFirstEvent) {
    StartPeer();
    Recorder r;
    r.Listen("welcome");
    r.client.Connect(peer.Url(), NoRetry());
    // Connect returns before the connection is up; the handshake goes on in the background.
    EXPECT_FALSE(r.client.IsConnected());
    ASSERT_TRUE(PumpUntil([&] { return r.Last("welcome") != nullptr; }));
    EXPECT_EQ(r.connects, 1);
    EXPECT_TRUE(r.client.IsConnected());
    // With exceptions turned off, text that is not JSON gives a discarded value, which the next
    // check reports as a failure instead of a throw.
    auto welcome = Json::parse(*r.Last("welcome"), nullptr, false);
    ASSERT_TRUE(welcome.is_object());
    EXPECT_EQ(welcome["text"], "h\u00e9llo \u20b9");
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(SocketIoClientTest, EventsCarryOneJsonArgumentBothWays) {
    StartPeer();
    Recorder r;
    r.Listen("echo");
    ConnectAndWait(r);
    const char* arguments[] = {
        R"({"userId":"42","roomId":"\u20b9 room","players":"4","value":"10.00","playerType":"Real"})",
        R"({"z":1,"a":{"y":[1,2,{"x":null}]},"m":"\u00e9"})",
        R"("plain text")",
        R"("")",
        "7",
        "[1,\"two\",3]",
        "null",
    };
    for (const char* argument : arguments) {
        SCOPED_TRACE(argument);
        // Events pile up over the loop, so each round waits for one more than there were before
        // its own emit.
        size_t before = r.events.size();
        ASSERT_TRUE(r.client.Emit("echo", argument));
        ASSERT_TRUE(PumpUntil([&] { return r.events.size() > before; }));
        // Same value, and for objects the same member order.
        EXPECT_EQ(Json::parse(r.events.back().second).dump(), Json::parse(argument).dump());
    }
    // The server read our escapes as the characters they stand for.
    ASSERT_TRUE(PumpUntil([&] { return peer.HasLineContaining("\u20b9 room"); }));
}

TEST_F(SocketIoClientTest, EventWithoutArgumentsGivesEmptyTextAndEmptyList) {
    StartPeer();
    Recorder r;
    // A starting value no delivery would produce, so that a handler given empty text can be told
    // from one that never ran.
    std::string list = "unset";
    r.Listen("noArg");
    r.client.OnArguments("noArg", [&](const std::string& json) { list = json; });
    ConnectAndWait(r);
    ASSERT_TRUE(r.client.Emit("echoNoArg", ""));
    ASSERT_TRUE(PumpUntil([&] { return r.Last("noArg") != nullptr && list != "unset"; }));
    EXPECT_EQ(*r.Last("noArg"), "");
    EXPECT_EQ(list, "[]");
}

TEST_F(SocketIoClientTest, EmitsMadeBeforeConnectingAreSentOnceConnected) {
    StartPeer();
    Recorder r;
    r.Listen("echo");
    // Before Connect a valid emit is accepted and kept; the broken JSON below is refused at once,
    // so it takes no place between the two kept events and their order holds.
    EXPECT_TRUE(r.client.Emit("echo", R"({"n":1})"));
    EXPECT_TRUE(r.client.Emit("echo", R"({"n":2})"));
    EXPECT_FALSE(r.client.Emit("echo", "{broken"));
    r.client.Connect(peer.Url(), NoRetry());
    ASSERT_TRUE(PumpUntil([&] { return r.events.size() >= 2; }));
    EXPECT_EQ(r.events[0].second, R"({"n":1})");
    EXPECT_EQ(r.events[1].second, R"({"n":2})");
}

TEST_F(SocketIoClientTest, ServerDisconnectIsReported) {
    StartPeer();
    Recorder r;
    SocketIoOptions options;  // reconnection on: a server's own disconnect must not be retried
    options.reconnectionDelay = 0.05f;
    ConnectAndWait(r, options);
    r.client.Emit("kick", "");
    ASSERT_TRUE(PumpUntil([&] { return !r.disconnects.empty(); }));
    EXPECT_EQ(r.disconnects[0], "io server disconnect");
    EXPECT_FALSE(r.client.IsConnected());
    // Six times the retry delay of 0.05 s, enough for a wrongly planned retry to show up.
    PumpFor(0.3);
    EXPECT_TRUE(r.attempts.empty());
    EXPECT_EQ(r.connects, 1);
}

TEST_F(SocketIoClientTest, AnswersPingsAndDetectsASilentServer) {
    // Heartbeats short enough to see several, long enough that a busy machine answers them in time.
    StartPeer({"--ping-interval", "400", "--ping-timeout", "600"});
    Recorder r;
    ConnectAndWait(r);
    // Several heartbeats pass; the server would drop us if we did not answer them.
    PumpFor(2.0);
    // Two seconds at one ping every 400 ms is about five heartbeats, and the 600 ms allowed for an
    // answer has passed several times over.
    ASSERT_TRUE(r.disconnects.empty());
    EXPECT_TRUE(r.client.IsConnected());

    r.client.Emit("goSilent", "");
    // In Engine.IO the server sends the pings, and the client gives up when none comes for the
    // interval plus the timeout, here 400 + 600 ms.
    ASSERT_TRUE(PumpUntil([&] { return !r.disconnects.empty(); }));
    EXPECT_EQ(r.disconnects[0], "ping timeout");
    EXPECT_FALSE(r.client.IsConnected());
}

TEST_F(SocketIoClientTest, OurCloseReachesTheServerAndSilencesHandlers) {
    StartPeer();
    Recorder r;
    r.Listen("echo");
    ConnectAndWait(r);
    // The echo is asked for and the client closed without pumping in between, so an answer could
    // only come after Close and must not reach the handler.
    r.client.Emit("echo", R"({"late":true})");
    r.client.Close();
    EXPECT_FALSE(r.client.IsConnected());
    // After Close an emit is refused, unlike one made before the first Connect, which is kept for
    // later.
    EXPECT_FALSE(r.client.Emit("echo", "1"));
    ASSERT_TRUE(PumpUntil([&] { return peer.HasLineContaining("client namespace disconnect"); }));
    PumpFor(0.2);
    EXPECT_TRUE(r.events.empty());
    EXPECT_TRUE(r.disconnects.empty());
}

TEST_F(SocketIoClientTest, HandlerThatClosesTheClientEndsDelivery) {
    StartPeer();
    SocketIoClient client;
    int welcomes = 0;
    bool listRan = false;
    client.On("welcome", [&](const std::string&) {
        ++welcomes;
        client.Close();
    });
    // Second handler for the same event. The On handler runs first and closes the client, so this
    // one must be passed over within that same delivery.
    client.OnArguments("welcome", [&](const std::string&) { listRan = true; });
    client.Connect(peer.Url(), NoRetry());
    ASSERT_TRUE(PumpUntil([&] { return welcomes > 0; }));
    ASSERT_TRUE(PumpUntil([&] { return peer.HasLineContaining("client namespace disconnect"); }));
    EXPECT_EQ(welcomes, 1);
    EXPECT_FALSE(listRan);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(SocketIoClientTest, DestroyedClientRunsNoHandler) {
    StartPeer();
    bool ran = false;
    {
        auto r = std::make_unique<Recorder>();
        // The handlers write to a flag outside the inner scope, so a call made after the client is
        // gone can still be seen by the last check.
        r->client.On("echo", [&](const std::string&) { ran = true; });
        r->client.OnDisconnect([&](const std::string&) { ran = true; });
        ConnectAndWait(*r);
        r->client.Emit("echo", "1");
        // Let the answer reach the queue, undrained, before the client goes.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Sleeps instead of using PumpUntil, which would drain the queue and run the handler while
        // the client still exists.
        while (MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GT(MainThreadQueue::Pending(), 0u);
    }
    // Drains what was queued for the client that no longer exists; its handlers must stay unrun.
    PumpFor(0.3);
    EXPECT_FALSE(ran);
}

TEST_F(SocketIoClientTest, FrameAboveTheServersPayloadLimitClosesTheConnection) {
    StartPeer({"--max-buffer", "1000"});
    Recorder r;
    r.Listen("huge");
    ConnectAndWait(r);
    // 500 characters fit the limit of 1000 the peer was started with, which shows the event works;
    // the 5000 asked for next go over it and must end the connection undelivered.
    r.client.Emit("sendHuge", "500");
    ASSERT_TRUE(PumpUntil([&] { return r.Last("huge") != nullptr; }));
    r.client.Emit("sendHuge", "5000");
    ASSERT_TRUE(PumpUntil([&] { return !r.disconnects.empty(); }));
    EXPECT_EQ(r.disconnects[0], "transport error");
    EXPECT_EQ(r.events.size(), 1u);
}

TEST_F(SocketIoClientTest, RefusalByTheServerIsAConnectError) {
    StartPeer();
    Recorder r;
    SocketIoOptions options;
    options.query = {{"refuse", "1"}};
    options.reconnectionDelay = 0.05f;
    r.client.Connect(peer.Url(), options);
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors[0], "not allowed");
    // Reconnection is on here, so these 0.3 s, six retry delays, show that a refusal is not tried
    // again.
    PumpFor(0.3);
    EXPECT_EQ(r.connects, 0);
    EXPECT_TRUE(r.attempts.empty());
}

TEST_F(SocketIoClientTest, ReconnectsAfterThePeerRestarts) {
    StartPeer();
    // Kept because the client retries the same address, so the restarted peer must listen on this
    // very port.
    int port = peer.Port();
    Recorder r;
    SocketIoOptions options;
    options.reconnectionDelay = 0.1f;
    options.reconnectionDelayMax = 0.3f;
    options.connectTimeout = 2;
    ConnectAndWait(r, options);

    peer.Stop();
    ASSERT_TRUE(PumpUntil([&] { return !r.disconnects.empty(); }));
    EXPECT_EQ(r.disconnects[0], "transport close");
    // The peer stays down until one attempt has been reported, so the later checks have an attempt
    // to look at.
    ASSERT_TRUE(PumpUntil([&] { return !r.attempts.empty(); }));

    ASSERT_TRUE(peer.Start({}, port));
    // The second connect comes from the client's own retries; the test does not call Connect
    // again.
    ASSERT_TRUE(PumpUntil([&] { return r.connects == 2; }, 20));
    EXPECT_TRUE(r.client.IsConnected());
    EXPECT_EQ(r.attempts.front(), 1);
    // Attempts count up, one listener call each.
    for (size_t i = 0; i < r.attempts.size(); ++i) EXPECT_EQ(r.attempts[i], static_cast<int>(i) + 1);
}

// A burst of emits goes out in one hand-over and the answers come back in one: every frame
// arrives whole and in order, whatever its size (short frames live inside their string, long
// ones do not; sent frames' storage is used again for later ones).
TEST_F(SocketIoClientTest, BurstOfEmitsArrivesWholeAndInOrder) {
    StartPeer();
    Recorder r;
    r.Listen("echo");
    ConnectAndWait(r);
    std::vector<std::string> sent;
    // Each round waits for its answers before the next begins, so later rounds send after earlier
    // frames are finished with.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            // The number makes each argument unique, so a swapped or lost answer shows. For
            // example, 99 is sent as a bare number, while 100 becomes a string of "100" and 700
            // letters w: 3700 % 3000 = 700, and 100 % 26 = 22 steps from a.
            const int n = round * 200 + i;
            // Sizes from a bare number up to a few KB, mixed.
            std::string argument = (n % 3 == 0) ? std::to_string(n)
                                                : "\"" + std::to_string(n) + std::string((n * 37) % 3000, 'a' + n % 26) + "\"";
            ASSERT_TRUE(r.client.Emit("echo", argument));
            sent.push_back(argument);
        }
        ASSERT_TRUE(PumpUntil([&] { return r.events.size() >= sent.size(); }));
    }
    ASSERT_EQ(r.events.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) ASSERT_EQ(r.events[i].second, sent[i]) << "answer " << i;
}

// Dropping the frame thread's pending work (tests and shutdown do) drops what was waiting in it,
// and what arrives afterwards is still delivered.
TEST_F(SocketIoClientTest, DeliveryGoesOnAfterPendingWorkWasCleared) {
    StartPeer();
    Recorder r;
    r.Listen("echo");
    r.Listen("welcome");
    ConnectAndWait(r);
    // Takes the welcome event out of the way first, so that the work found pending below is the
    // echo and clearing the queue drops exactly that.
    ASSERT_TRUE(PumpUntil([&] { return r.Last("welcome") != nullptr; }));
    ASSERT_TRUE(r.client.Emit("echo", "1"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (MainThreadQueue::Pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_GT(MainThreadQueue::Pending(), 0u);
    MainThreadQueue::Clear();
    ASSERT_TRUE(r.client.Emit("echo", "2"));
    ASSERT_TRUE(PumpUntil([&] { return r.Last("echo") != nullptr; }));
    PumpFor(0.1);
    // The welcome and the second echo; the first echo was cleared and must not turn up late.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_EQ(r.events[1].second, "2");
}

struct CompressionCase {
    const char* name;
    std::vector<std::string> peerArguments;
    bool compressed;
    // Found by gtest through the argument type, so a failing case is printed by its name and not
    // as raw bytes.
    friend void PrintTo(const CompressionCase& c, std::ostream* out) { *out << c.name; }
};

const CompressionCase kCompressionCases[] = {
    {"server accepts compression", {"--deflate", "1"}, true},
    {"server declines compression", {}, false},
};

// Takes the peer and the helpers from the plain fixture and adds the case as a parameter.
class SocketIoCompressionTest : public SocketIoClientTest, public ::testing::WithParamInterface<CompressionCase> {};

// Compression is offered to every server: used both ways when the server accepts it, plain frames
// when it declines; the text arrives the same either way.
TEST_P(SocketIoCompressionTest, LargeRepetitiveEventsCrossTheWireAsAgreed) {
    const CompressionCase& c = GetParam();
    StartPeer(c.peerArguments);
    Recorder r;
    r.Listen("echo");
    r.Listen("huge");
    r.Listen("wireBytes");
    ConnectAndWait(r);
    std::string text;
    // The seat repeats every 4 pieces and the token every 16, so the text compresses well. It has
    // no quotes or backslashes, so adding quotes around it is enough to make it JSON.
    for (int i = 0; text.size() < 20000; ++i) text += "{seat " + std::to_string(i % 4) + " moves token " + std::to_string(i % 16) + "} ";
    const std::string argument = "\"" + text + "\"";
    ASSERT_TRUE(r.client.Emit("echo", argument));
    ASSERT_TRUE(r.client.Emit("sendHuge", "20000"));
    ASSERT_TRUE(PumpUntil([&] { return r.Last("echo") && r.Last("huge"); }));
    EXPECT_EQ(*r.Last("echo"), argument);
    EXPECT_EQ(*r.Last("huge"), "\"" + std::string(20000, 'x') + "\"");

    // Asked for only after both large answers have arrived, so the server's counts include them.
    ASSERT_TRUE(r.client.Emit("wireBytes", ""));
    ASSERT_TRUE(PumpUntil([&] { return r.Last("wireBytes") != nullptr; }));
    const Json wire = Json::parse(*r.Last("wireBytes"));
    const auto read = wire["read"].get<size_t>();        // what we sent, as the server's socket counts it
    const auto written = wire["written"].get<size_t>();  // what it sent us
    if (c.compressed) {
        EXPECT_NE(wire["extensions"].get<std::string>().find("permessage-deflate"), std::string::npos);
        // One text of at least 20000 characters went up, so compressed it must stay under 5000
        // bytes. Two came down, the echo and the huge event, hence 40000 and a limit of 10000.
        EXPECT_LT(read, 20000u / 4);
        EXPECT_LT(written, 40000u / 4);
    } else {
        EXPECT_EQ(wire["extensions"].get<std::string>(), "");
        EXPECT_GT(read, 20000u);
        EXPECT_GT(written, 40000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Agreement, SocketIoCompressionTest, ::testing::ValuesIn(kCompressionCases), CaseName());

// Accepts TCP connections (the kernel completes them) and never says a word.
class SilentListener {
public:
    // Any failing step leaves port at 0, which a test can check. The connection is never accepted
    // or read here, so a client can connect but gets no answer.
    SilentListener() {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free one; getsockname then writes the chosen port back
        // into the address.
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
    }
    ~SilentListener() {
        if (fd >= 0) close(fd);
    }
    int port = 0;

private:
    int fd = -1;
};

TEST(SocketIoClientTimeout, ServerThatNeverAnswersIsAConnectTimeout) {
    // These tests do without the fixture, so they also run where Node is not available, and must
    // clear the shared queue themselves.
    MainThreadQueue::Clear();
    SilentListener listener;
    ASSERT_NE(listener.port, 0);
    Recorder r;
    // The TCP connection itself succeeds, so the 0.3 s run out while the client waits for the
    // server's reply.
    r.client.Connect("http://127.0.0.1:" + std::to_string(listener.port), NoRetry(0.3f));
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }));
    EXPECT_EQ(r.errors[0], "timeout");
    EXPECT_EQ(r.connects, 0);
    EXPECT_FALSE(r.client.IsConnected());
}

TEST(SocketIoClientTimeout, MalformedAddressIsAConnectErrorNotACrash) {
    MainThreadQueue::Clear();
    Recorder r;
    r.client.Connect("not an address", NoRetry());
    // The error comes through the handler like other connect errors, so it needs pumping too.
    // Afterwards an emit is refused and not kept.
    ASSERT_TRUE(PumpUntil([&] { return !r.errors.empty(); }, 2));
    EXPECT_NE(r.errors[0].find("address"), std::string::npos);
    EXPECT_FALSE(r.client.Emit("e", "1"));
}

TEST(SocketIoClientTimeout, RefusedPortRetriesWithAttemptsUntilTheLimit) {
    MainThreadQueue::Clear();
    int port = 0;
    {
        // Leaving this scope closes the socket, so connecting to the port is refused at once
        // instead of running into the timeout.
        SilentListener listener;  // a port that was free a moment ago and is closed now
        port = listener.port;
    }
    Recorder r;
    bool failed = false;
    r.client.OnReconnectFailed([&] { failed = true; });
    SocketIoOptions options;
    options.reconnectionAttempts = 2;
    options.reconnectionDelay = 0.02f;
    options.reconnectionDelayMax = 0.05f;
    r.client.Connect("http://127.0.0.1:" + std::to_string(port), options);
    ASSERT_TRUE(PumpUntil([&] { return failed; }));
    // Errors count each failed try, 1 + 2 = 3, while the attempts below count just the retries.
    EXPECT_EQ(r.errors.size(), 3u);  // the first attempt and two more
    EXPECT_EQ(r.attempts, (std::vector<int>{1, 2}));
}

// Argument 0 alone, the whole list, or both for one event: each handler gets its own text (the
// list is handed over, and argument 0 cut out of it in place when nobody wants the list).
TEST(SocketIoClientDelivery, ArgumentZeroAndTheWholeListReachTheirHandlers) {
    struct Case {
        const char* name;
        const char* list;
        const char* first;
    };
    // The text case holds a comma and a closing bracket inside its quotes, so a cut at the first
    // one found would give the wrong argument 0.
    const Case cases[] = {
        {"object then more", R"([{"a":[1,2]},"x",3])", R"({"a":[1,2]})"},
        {"one text", R"(["t,]"])", R"("t,]")"},
        {"no argument", "[]", ""},
        {"one number", "[7]", "7"},
    };
    const struct {
        const char* name;
        bool first;
        bool list;
    } handlers[] = {{"argument 0", true, false}, {"the list", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        for (const auto& h : handlers) {
            SCOPED_TRACE(std::string(c.name) + ", " + h.name);
            MainThreadQueue::Clear();
            SocketIoClient client;
            // A handler that was not registered must leave this value; with an empty list the
            // argument 0 handler still runs and gets empty text.
            std::string first = "unset", list = "unset";
            if (h.first) client.On("e", [&](const std::string& json) { first = json; });
            if (h.list) client.OnArguments("e", [&](const std::string& json) { list = json; });
            // Hands the client a whole argument list without any network; the handlers run in the
            // Drain that follows.
            client.InjectEvent("e", c.list);
            MainThreadQueue::Drain();
            EXPECT_EQ(first, h.first ? c.first : "unset");
            EXPECT_EQ(list, h.list ? c.list : "unset");
        }
    }
}

}  // namespace
}  // namespace zentari
