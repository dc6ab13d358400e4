// The first connection of a match that never opens: after the connection time-out the player
// chooses Retry or Cancel, and the log says why it failed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/LinkFixture.h"
#include "platform/Log.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// One step of the host's clock, used as the margin around the time-out.
constexpr double FRAME = HeadlessHost::kFrameSeconds;

struct FailureCase {
    const char* name;
    const char* error;   // what the connection reports; empty: the server never answers
    const char* logged;  // what the warning must name
};

// Googletest calls this to print a parameter; without it a failing case would be shown as raw
// bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

const FailureCase FAILURES[] = {
    {"Refused", "could not connect: Connection refused", "Connection refused"},
    {"CertificateRefused", "TLS handshake failed: certificate verify failed", "certificate verify failed"},
    {"NoAnswer", "", "no answer"},
};

class FirstConnectionTest : public LinkFixture, public ::testing::WithParamInterface<FailureCase> {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        // The list is static and outlives each test, so lines from the previous case have to go
        // first.
        warnings().clear();
        Log::SetSink([](LogLevel l, std::string_view line) {
            if (l == LogLevel::Warning) warnings().emplace_back(line);
        });
    }
    void TearDown() override {
        // Removed before the base class tears down, so warnings from the shutdown are not
        // collected.
        Log::SetSink(nullptr);
        LinkFixture::TearDown();
    }
    static std::vector<std::string>& warnings() {
        static std::vector<std::string> lines;
        return lines;
    }
    // The scripted connection fails as the case says.
    void Fail(const FailureCase& c) {
        // An empty error text reports nothing, which leaves the time-out as the only sign of
        // failure.
        if (*c.error && hub.Current()->onError) hub.Current()->onError(c.error);
    }
    // The message as the fixture's call list records it: kind, text, then the two button labels.
    std::string TwoButton() const {
        return std::string("twoButton:") + SocketController::CONNECT_FAILED_TEXT + "[Retry|Cancel]";
    }
};

TEST_P(FirstConnectionTest, AfterTheTimeOutThePlayerGetsRetryAndCancelWithTheReasonLogged) {
    const FailureCase& c = GetParam();
    StartLink();
    Fail(c);
    // Stops two frames short of the time-out; the four frames below end two frames past it. An
    // error reported at once must not bring the message forward.
    host.Advance(SocketController::CONNECTION_TIMEOUT - 2 * FRAME);
    EXPECT_FALSE(Called(TwoButton()));
    host.Advance(4 * FRAME);
    ASSERT_TRUE(Called(TwoButton()));
    EXPECT_EQ(link->GetSocketState(), SocketState::Connecting);
    // Exactly one warning, so a reported error and the time-out must not each log their own.
    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_NE(warnings()[0].find(c.logged), std::string::npos) << warnings()[0];
    // Nothing more happens until the player chooses.
    host.Advance(30);
    EXPECT_EQ(CountOf(TwoButton()), 1);
    EXPECT_EQ(link->ConnectionsOpened(), 1);
}

TEST_P(FirstConnectionTest, RetryOpensAFreshConnectionThatJoinsTheTable) {
    const FailureCase& c = GetParam();
    StartLink();
    Fail(c);
    host.Advance(SocketController::CONNECTION_TIMEOUT + 0.1);
    ASSERT_TRUE(yesAction);
    yesAction();
    // The count includes the first, failed connection.
    EXPECT_EQ(link->ConnectionsOpened(), 2);
    ConnectNow();
    Flush();
    EXPECT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
    // The hub gathers the emits of all its sockets, so this also shows that the failed connection
    // never sent a join.
    EXPECT_EQ(hub.EmittedEvents(), std::vector<std::string>{"joinRoom"});
    host.Advance(10);
    // The wait must not bring the message up a second time once the retry has connected.
    EXPECT_EQ(CountOf(TwoButton()), 1);
}

TEST_P(FirstConnectionTest, CancelReturnsToTheMainMenu) {
    const FailureCase& c = GetParam();
    StartLink();
    Fail(c);
    host.Advance(SocketController::CONNECTION_TIMEOUT + 0.1);
    ASSERT_TRUE(noAction);
    noAction();
    EXPECT_TRUE(Called("loadMainMenu"));
}

INSTANTIATE_TEST_SUITE_P(Failures, FirstConnectionTest, ::testing::ValuesIn(FAILURES),
                         CaseName());

class FirstConnectionInTimeTest : public LinkFixture {};

TEST_F(FirstConnectionInTimeTest, ShowsNoMessage) {
    StartLink();
    // Connects one second before the time-out, then runs well past it: a connection that opened in
    // time must stop the time-out from showing its message.
    host.Advance(SocketController::CONNECTION_TIMEOUT - 1);
    ConnectNow();
    host.Advance(10);
    for (const auto& call : calls) EXPECT_EQ(call.find("twoButton"), std::string::npos) << call;
}

}  // namespace
}  // namespace zentari
