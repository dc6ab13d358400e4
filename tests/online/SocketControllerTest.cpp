// The match link's queues, states, reconnect procedure and teardown, on the virtual clock.
#include "online/SocketController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "online/LinkFixture.h"
#include "platform/Log.h"
#include "session/PlayerPrefsData.h"

namespace zentari {
namespace {

// One step of the virtual clock. Timers fire on frame boundaries, so the time checks below allow a
// frame or two of slack instead of comparing exact seconds.
constexpr double FRAME = HeadlessHost::kFrameSeconds;

// The outer brackets are the event's argument list and the inner ones the player array, which is
// its single argument. Handling this list is what takes a rejoining link from ReConnecting back to
// Game_Running.
const char* PLAYERS_RUNNING =
    R"([[{"userId":"u1","userName":"Me","totalLifes":3,"status":"Active","isturn":1,"nextturndice":4,"isWin":0,)"
    R"("fourToken":[{"tokenIndex":0,"position":0}],"randomBooster":0,"choiseBooster":0,"isStart":1,"tableId":"T1"}]])";

// Adds nothing of its own: the link, its node, the scripted hub, the recorded hook calls and the
// stored button actions used in the tests are inherited.
class SocketControllerTest : public LinkFixture {};

// Three virtual seconds pass so that a connection or pump started late would show up too, not just
// one made during the start.
TEST_F(SocketControllerTest, OfflineMatchLeavesTheLinkInertAndUnpublished) {
    StartLink(GameMode::OFFLINE);
    EXPECT_EQ(SocketController::instance, nullptr);
    EXPECT_FALSE(link->IsLive());
    host.Advance(3);
    EXPECT_EQ(hub.created, 0);
    EXPECT_FALSE(link->ArePumpsRunning());
}

TEST_F(SocketControllerTest, StartOpensOneConnectionWithTheLinkOptions) {
    StartLink();
    EXPECT_EQ(SocketController::instance, link);
    EXPECT_EQ(link->GetSocketState(), SocketState::Connecting);
    ASSERT_EQ(hub.created, 1);
    const auto* socket = hub.Current();
    EXPECT_TRUE(socket->opened);
    EXPECT_EQ(socket->openedUrl, GameConstant::SOCKET_BASE_URL());
    EXPECT_EQ(socket->openedOptions.path, "/socket.io/");
    EXPECT_FLOAT_EQ(socket->openedOptions.connectTimeout, 4.0f);
    // The socket's own reconnection has to stay off because the link runs its own retry procedure,
    // which opens a fresh connection for each attempt. With both active, two retry schedules would
    // compete.
    EXPECT_FALSE(socket->openedOptions.reconnection);
    // The pumps already run while the link is still Connecting. They have to, since the connect
    // itself is only acted on when a pump reaches it.
    EXPECT_TRUE(link->ArePumpsRunning());
}

TEST_F(SocketControllerTest, FirstConnectActsByModeAndState) {
    struct Case {
        const char* name;
        GameMode mode;
        bool previousMatch;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"online match joins its table", GameMode::ONLINE, false, {"joinRoom"}},
        {"private room waits for its own requests", GameMode::PlAY_WITH_FRIENDS, false, {}},
        {"resumed match rejoins instead of joining", GameMode::ONLINE, true, {"userReconnect"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag is set before the link starts and decides between joining and rejoining: the
        // same ONLINE mode sends joinRoom without it and userReconnect with it.
        session->isPreviousMatchTableFound = c.previousMatch;
        hub.emits.clear();
        StartLink(c.mode);
        ConnectNow();
        Flush();
        EXPECT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
        EXPECT_EQ(hub.EmittedEvents(), c.sent);
        // The destroyed node goes away with the next frame, so one frame is stepped before the
        // next case starts its own link. The pointer is cleared because it would otherwise dangle.
        node->Destroy();
        host.StepFrame();
        node = nullptr;
    }
}

// A repeated connect in these two states must not send joinRoom or userReconnect again, nor change
// the state. The one visible effect is that the reconnecting screen closes.
TEST_F(SocketControllerTest, ConnectWhileWaitingOrRunningOnlyClosesTheReconnectingScreen) {
    StartLink();
    ConnectNow();
    Flush();
    for (SocketState state : {SocketState::WaitingForOpponent, SocketState::Game_Running}) {
        SCOPED_TRACE(static_cast<int>(state));
        link->SetSocketState(state);
        hub.emits.clear();
        calls.clear();
        hub.Current()->ServerConnect();
        // A quarter of a second covers one 0.2 s response pump, enough for the single queued
        // connect.
        host.Advance(0.25);
        Flush();
        EXPECT_EQ(link->GetSocketState(), state);
        EXPECT_TRUE(hub.emits.empty());
        EXPECT_EQ(calls, std::vector<std::string>{"closeSocketMessage"});
    }
}

TEST_F(SocketControllerTest, TwoEventsOfOneFrameAreHandledOnePumpApartInArrivalOrder) {
    StartLink();
    ConnectNow();
    calls.clear();
    callTimes.clear();
    // The events arrive back to back without a frame between them, so only the response queue can
    // space them out. The dice number comes as the string "5" here, while a later test sends a
    // plain number; the link reads both forms.
    hub.Current()->ServerEvent("rollDiceTimer", "[19]");
    hub.Current()->ServerEvent("diceResult", R"([{"userId":"u2","diceNumber":"5"}])");
    hub.Current()->ServerEvent("moveTokenResult", R"([{"userId":"u2","tokenIndex":1,"diceNum":5}])");
    host.Advance(1.0);
    ASSERT_EQ(calls, (std::vector<std::string>{"rollDiceTimer:19", "diceResult:u2:5", "moveTokenResult:1:5"}));
    for (size_t i = 1; i < callTimes.size(); ++i) {
        // Each gap may differ from the pump delay by up to one and a half frames, because a pump
        // can only run on a frame and its due time may fall between two.
        EXPECT_NEAR(callTimes[i] - callTimes[i - 1], SocketController::RESPONSE_READ_DELAY, 1.5 * FRAME);
    }
}

TEST_F(SocketControllerTest, RequestsLeaveOneAtATimeInQueueOrder) {
    // A private room sends nothing of its own on the first connect. In ONLINE mode a joinRoom
    // would come ahead of the three requests and break the exact list below.
    StartLink(GameMode::PlAY_WITH_FRIENDS);
    ConnectNow();
    link->SetTableId("T1");
    link->SendDiceRequest(DiceNumber::TWO);
    link->SendTokenMoveEvent("active", 1);
    link->LeaveTable();
    host.Advance(1.0);
    ASSERT_EQ(hub.EmittedEvents(), (std::vector<std::string>{"diceRoll", "moveToken", "leftFromTable"}));
    for (size_t i = 1; i < hub.emits.size(); ++i) {
        EXPECT_NEAR(hub.emits[i].time - hub.emits[i - 1].time, SocketController::REQUEST_SEND_DELAY, 1.5 * FRAME);
    }
}

TEST_F(SocketControllerTest, PumpsStartTwoTenthsAfterConnect) {
    StartLink();
    hub.Current()->ServerConnect();
    // Due 0.2 s after start: not yet one frame before, done one frame after.
    host.Advance(SocketController::RESPONSE_READ_DELAY - 2 * FRAME);
    // ServerConnect has already been called, yet the state is unchanged: the connect waits in the
    // response queue and takes effect at the first pump.
    EXPECT_EQ(link->GetSocketState(), SocketState::Connecting);
    // Together the two advances make the pump delay plus one frame, so the change of state is
    // pinned to a window of three frames.
    host.Advance(3 * FRAME);
    EXPECT_EQ(link->GetSocketState(), SocketState::WaitingForOpponent);
}

TEST_F(SocketControllerTest, BadEventIsDroppedWithOneDebugLineAndTheNextIsHandled) {
    // Static, so that the sink lambda can reach it without a capture. It therefore outlives the
    // test body and is emptied first, in case the test runs more than once in the process.
    static std::vector<std::string> debugLines;
    debugLines.clear();
    // Level and sink belong to the whole process. The old level is kept and both are put back
    // before the checks, so that later tests don't log into this list.
    const LogLevel before = Log::Level();
    Log::SetLevel(LogLevel::Debug);
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level == LogLevel::Debug && line.find("dropped") != std::string_view::npos) debugLines.emplace_back(line);
    });
    StartLink();
    ConnectNow();
    // Ten rows, each of which must give exactly one "dropped" debug line and no hook call. A wrong
    // value is refused just like a missing one: it is not clamped or replaced by a default.
    const struct {
        const char* event;
        const char* arguments;
    } bad[] = {
        {"diceResult", "[]"},                                                // no argument
        {"diceResult", R"(["not an object"])"},                             // wrong type
        {"diceResult", R"([{"userId":"u2"}])"},                              // missing key
        {"diceResult", R"([{"userId":"u2","diceNumber":7}])"},               // out of range
        {"moveTokenResult", R"([{"userId":"u2","tokenIndex":4,"diceNum":3}])"},
        {"playerObject", R"([[{"userId":"u2","status":"Active"}]])"},
        {"playerObject", R"([[{"userId":"u2","totalLifes":3,"status":"Active","isturn":"1","isWin":0,"fourToken":[]}]])"},
        {"startRoundWaiting", R"(["soon"])"},
        {"sendMessage", R"([{"from":"u2"}])"},
        {"isBotWinner", "[]"},
    };
    for (const auto& b : bad) hub.Current()->ServerEvent(b.event, b.arguments);
    // An event name the link doesn't know is ignored without a "dropped" line, which is why the
    // expected number of lines below is that of the table alone.
    hub.Current()->ServerEvent("unknownEvent", "[1]");
    hub.Current()->ServerEvent("diceResult", R"([{"userId":"u2","diceNumber":3}])");
    // Clearing after the events were sent loses nothing, since they only sit in the queue until
    // the clock advances.
    calls.clear();
    // Allows one 0.2 s pump for each event: ten bad ones, the unknown one and the good one make
    // 12, so 2.4 s.
    host.Advance(0.2 * (std::size(bad) + 2));
    Log::SetSink(nullptr);
    Log::SetLevel(before);
    EXPECT_EQ(calls, std::vector<std::string>{"diceResult:u2:3"});
    EXPECT_EQ(debugLines.size(), std::size(bad));
    EXPECT_TRUE(link->socketResponse.empty());
}

// A room answer that cannot be read is no room: the private-room screen hears a refusal and the
// joiner waiting on it is not left behind its loading overlay.
TEST_F(SocketControllerTest, UnreadableRoomAnswerArrivesAsNoRoom) {
    StartLink();
    ConnectNow();
    calls.clear();
    // Both answers claim success, so the link can't go by that field alone. The first ends after
    // the room id, the second is complete but names nine players.
    hub.Current()->ServerEvent("getPrivateRoomDetails", R"([{"success":"1","roomId":"p2"}])");
    hub.Current()->ServerEvent("getPrivateRoomDetails",
                               R"([{"success":"1","roomId":"p2","betValue":"10","players":9,"gameMode":"Classic","tableId":"t9"}])");
    host.Advance(1.0);
    // Unlike the bad events of the previous test, these still reach their hook, once per answer
    // and with nothing after the colon.
    EXPECT_EQ(calls, (std::vector<std::string>{"room:", "room:"}));
}

TEST_F(SocketControllerTest, EventsForAnAbsentPartAreDropped) {
    StartLink();
    ConnectNow();
    // Hooks are optional and the link has to check them before each call. The timer event sent
    // last shows that events without a receiver leave the queue without blocking those behind
    // them.
    link->hooks.onDiceResultFound = nullptr;   // no match driver
    link->hooks.onRoomDataFound = nullptr;     // no private-room screen
    calls.clear();
    hub.Current()->ServerEvent("diceResult", R"([{"userId":"u2","diceNumber":3}])");
    hub.Current()->ServerEvent("getPrivateRoomDetails", R"([{"success":"0","message":"Room not found"}])");
    hub.Current()->ServerEvent("rollDiceTimer", "[5]");
    host.Advance(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"rollDiceTimer:5"});
}

TEST_F(SocketControllerTest, RefusedRejoinSendsThePlayerToTheMainMenu) {
    struct Case {
        const char* arguments;
        bool refused;
    };
    // The answer may be an object with a message or a bare string. The success text is matched
    // with its case, so "reconnect success" is a refusal, and so is an empty argument list.
    const Case cases[] = {
        {R"([{"message":"Reconnect Success","tableId":"T1"}])", false},
        {R"(["Reconnect Success"])", false},
        {R"([{"message":"Reconnect Failed: table not found"}])", true},
        {R"([{"message":"reconnect success"}])", true},
        {"[]", true},
    };
    StartLink();
    ConnectNow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        calls.clear();
        // Without this, the action left by an earlier refused case would satisfy the check below
        // even if no new message box had been shown.
        okAction = nullptr;
        hub.Current()->ServerEvent("userReconnectMsg", c.arguments);
        host.Advance(0.25);
        if (!c.refused) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // The list is compared as a whole, so loadMainMenu must not have run yet: the player
        // leaves only on pressing OK.
        ASSERT_EQ(calls, std::vector<std::string>{"message:Previous match not found[OK]"});
        ASSERT_TRUE(okAction);
        okAction();
        EXPECT_TRUE(Called("loadMainMenu"));
    }
}

TEST_F(SocketControllerTest, LostConnectionIsRetriedWithFreshConnectionsAtOneFourSevenSeconds) {
    StartLink();
    ConnectNow();
    link->SetSocketState(SocketState::Game_Running);
    calls.clear();
    hub.Current()->ServerDisconnect();
    host.Advance(0.2);  // the pump hands over the DISCONNECT
    EXPECT_TRUE(link->IsReconnecting());
    EXPECT_EQ(link->GetSocketState(), SocketState::ReConnecting);
    EXPECT_TRUE(Called("showSocketMessage:ReConnecting"));
    // Taken after the pump has started the procedure, so the count already includes its first
    // connection. That one sits at index before - 1, where the loop below begins.
    const size_t before = hub.createdAt.size();
    const double t0 = hub.createdAt.back();  // the procedure's first, immediate connection
    // A second loss during the procedure does not start another one.
    hub.Current()->ServerDisconnect();
    // The procedure gives up after 30 s, so 31 s takes it past its end.
    host.Advance(31);
    std::vector<double> opened;
    for (size_t i = before - 1; i < hub.createdAt.size(); ++i) opened.push_back(hub.createdAt[i] - t0);
    std::vector<double> expected{0};
    // Attempts follow at 1, 4, 7 and so on up to 28 s. With the immediate one at 0 that makes 11
    // connections, the same number the retry must reach.
    for (int s = 1; s <= 28; s += 3) expected.push_back(s);
    ASSERT_EQ(opened.size(), expected.size());
    for (size_t i = 0; i < opened.size(); ++i) EXPECT_NEAR(opened[i], expected[i], 2 * FRAME) << i;
    EXPECT_FALSE(link->IsReconnecting());
    // Still one, although the connection was lost twice: the second loss neither restarted the
    // schedule nor showed the screen again.
    EXPECT_EQ(CountOf("showSocketMessage:ReConnecting"), 1);
    EXPECT_TRUE(Called("closeSocketMessage"));
    EXPECT_TRUE(Called("twoButton:ReConnect Attempt failed, please check your network connection[Retry|Cancel]"));

    // Retry: a whole new budget of 30 s.
    ASSERT_TRUE(yesAction);
    // Read before the button action, because Retry opens its first connection at once and that one
    // belongs to the 11.
    const int made = hub.created;
    yesAction();
    EXPECT_TRUE(link->IsReconnecting());
    host.Advance(29);
    EXPECT_TRUE(link->IsReconnecting());
    EXPECT_EQ(hub.created - made, 11);
    host.Advance(1.5);
    EXPECT_FALSE(link->IsReconnecting());
    ASSERT_TRUE(noAction);
    noAction();
    EXPECT_TRUE(Called("loadMainMenu"));
}

TEST_F(SocketControllerTest, ReconnectedLinkRejoinsAndResumesOnThePlayerList) {
    StartLink();
    ConnectNow();
    link->SetTableId("T1");
    link->SetSocketState(SocketState::Game_Running);
    hub.Current()->ServerDisconnect();
    // The loss is handed over after about 0.2 s and the second attempt opens one second later. The
    // next would come at about 4.2 s, so the current connection here is the one opened at about
    // 1.2 s.
    host.Advance(2.5);
    ASSERT_TRUE(link->IsReconnecting());
    hub.emits.clear();
    calls.clear();
    hub.Current()->ServerConnect();
    host.Advance(0.5);
    EXPECT_EQ(LastEmit("userReconnect"), R"({"userId":"u1","tableId":"T1","playerType":"Real"})");
    // An open connection and a sent rejoin don't yet mean the match is running. The link stays in
    // ReConnecting until the player list arrives.
    EXPECT_EQ(link->GetSocketState(), SocketState::ReConnecting);
    host.Advance(1.0);
    EXPECT_FALSE(link->IsReconnecting());  // it saw the open connection and stopped
    hub.Current()->ServerEvent("userReconnectMsg", R"([{"message":"Reconnect Success"}])");
    hub.Current()->ServerEvent("playerObject", PLAYERS_RUNNING);
    host.Advance(0.5);
    EXPECT_EQ(link->GetSocketState(), SocketState::Game_Running);
    EXPECT_EQ(calls, (std::vector<std::string>{"closeSocketMessage", "playerObject:1"}));
}

// A server that goes down again right after answering the rejoin: the player list puts the link
// back to running while the procedure still waits for its next check, so the loss that follows
// must make the next connection ask for the match again instead of sitting silently at the table.
TEST_F(SocketControllerTest, LossRightAfterTheRejoinAnswerRejoinsOnTheNextConnection) {
    StartLink();
    ConnectNow();
    link->SetTableId("T1");
    link->SetSocketState(SocketState::Game_Running);
    hub.Current()->ServerDisconnect();
    host.Advance(0.2);
    ASSERT_TRUE(link->IsReconnecting());
    host.Advance(1.0);  // the procedure's fresh connection one second in
    hub.Current()->ServerConnect();
    host.Advance(0.25);
    Flush();
    ASSERT_NE(LastEmit("userReconnect"), "");
    // Emptied so that the reconnecting message checked below can only come from the second loss,
    // not from the first.
    calls.clear();
    hub.Current()->ServerEvent("playerObject", PLAYERS_RUNNING);
    hub.Current()->ServerDisconnect();
    // The player list and the loss take one pump each, 0.4 s in all, and are handled in that
    // order: the state goes to Game_Running and then back to ReConnecting.
    host.Advance(0.5);
    EXPECT_TRUE(link->IsReconnecting());
    EXPECT_EQ(link->GetSocketState(), SocketState::ReConnecting);
    EXPECT_TRUE(Called("showSocketMessage:ReConnecting"));

    // Drops the first rejoin, so that the request found at the end must have been sent on the new
    // connection.
    hub.emits.clear();
    const int made = hub.created;
    // Attempts are three seconds apart, so four seconds is enough for the next one whatever point
    // the procedure has reached.
    ASSERT_TRUE(host.PumpUntil([&] { return hub.created > made; }, 4));
    hub.Current()->ServerConnect();
    host.Advance(0.25);
    Flush();
    EXPECT_EQ(LastEmit("userReconnect"), R"({"userId":"u1","tableId":"T1","playerType":"Real"})");
}

TEST_F(SocketControllerTest, NoNetworkWhilePlayingIsHandledAsALostConnection) {
    StartLink();
    ConnectNow();
    network = false;
    // Longer than the network check needs to come round, so a check that ignored the state would
    // have started a reconnect by now.
    host.Advance(3);  // not running yet: the check leaves the link alone
    EXPECT_FALSE(link->IsReconnecting());
    EXPECT_TRUE(hub.Current()->IsConnected());
    link->SetSocketState(SocketState::Game_Running);
    const double t = host.Loop().Time();
    ASSERT_TRUE(host.PumpUntil([&] { return link->IsReconnecting(); }, 3));
    // The worst case is a network that fails just after a check: one full check period, then one
    // response pump for the loss to be handled, plus two frames of rounding.
    EXPECT_LE(host.Loop().Time() - t, GameConstant::NETWORK_CHECK_DELAY + SocketController::RESPONSE_READ_DELAY + 2 * FRAME);
    EXPECT_EQ(link->GetSocketState(), SocketState::ReConnecting);
}

TEST_F(SocketControllerTest, LeaveTableIsSentBeforeTheResetThreeSecondsLater) {
    StartLink();
    ConnectNow();
    Flush();
    hub.emits.clear();
    link->LeaveTable();
    host.Advance(3);
    // One item waits in each queue when the reset comes. Neither may get out afterwards: a late
    // diceRoll would follow the farewell, and a late timer event would reach a screen that is
    // being left.
    link->SendDiceRequest(DiceNumber::ONE);  // still queued at the reset
    hub.Current()->ServerEvent("rollDiceTimer", "[3]");
    // Cleared before the reset, so the empty list below also shows that the reset calls no hook
    // itself.
    calls.clear();
    link->ResetConnection();
    host.Advance(2);
    EXPECT_EQ(hub.EmittedEvents(), std::vector<std::string>{"leftFromTable"});
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(link->GetSocketState(), SocketState::NONE);
    EXPECT_FALSE(link->ArePumpsRunning());
    EXPECT_EQ(link->Socket(), nullptr);
}

TEST_F(SocketControllerTest, ResetClearsTheResumeFlagAndStopsAReconnectInProgress) {
    // Set before the start, so that the link runs as a resumed match. The reset has to clear it,
    // or the next match would send userReconnect instead of joinRoom.
    session->isPreviousMatchTableFound = true;
    StartLink();
    ConnectNow();
    hub.Current()->ServerDisconnect();
    host.Advance(0.5);
    ASSERT_TRUE(link->IsReconnecting());
    link->ResetConnection();
    // Counted right after the reset. A procedure still alive would open a connection every three
    // seconds, so several would appear within the ten that follow.
    const int made = hub.created;
    host.Advance(10);
    EXPECT_EQ(hub.created, made);
    EXPECT_FALSE(link->IsReconnecting());
    EXPECT_FALSE(session->isPreviousMatchTableFound);
}

TEST_F(SocketControllerTest, ResumeShowsTheLoadingScreenForThreeSeconds) {
    StartLink();
    session->OnApplicationForeground();
    EXPECT_EQ(calls, std::vector<std::string>{"showLoading"});
    // Stops a tenth of a second short of the delay; the next advance ends a tenth past it, so the
    // closing is pinned between the two.
    host.Advance(GameConstant::LOADING_DELAY_AFTER_MINIMIZE - 0.1);
    EXPECT_FALSE(Called("closeLoading"));
    host.Advance(0.2);
    EXPECT_TRUE(Called("closeLoading"));
}

TEST_F(SocketControllerTest, TableIdIsKeptInTheStoredMatch) {
    StartLink();
    // One call has to update three places: the link's own id for its requests, the session's
    // match, and the stored copy that the menu's resume probe reads later.
    link->SetTableId("T42");
    EXPECT_EQ(link->TABLE_ID, "T42");
    EXPECT_EQ(session->GetMatchDetails().tableId, "T42");
    auto stored = PlayerPrefsData::GetMatchDetails();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->tableId, "T42");
}

TEST_F(SocketControllerTest, ResumedMatchStartsWithTheStoredTable) {
    MatchDetails match = session->GetMatchDetails();
    match.tableId = "T77";
    session->SetMatchDetails(match);
    // Flag and table are both in place before the link starts, and SetTableId is not called, so
    // the id can only have come from the stored match.
    session->isPreviousMatchTableFound = true;
    StartLink();
    EXPECT_EQ(link->TABLE_ID, "T77");
}

TEST_F(SocketControllerTest, DestroyedLinkUnpublishesItself) {
    StartLink();
    node->Destroy();
    host.StepFrame();
    node = nullptr;
    EXPECT_EQ(SocketController::instance, nullptr);
    // The session lives on after the link, so a hook left set could call into a destroyed
    // component the next time the application comes to the foreground.
    EXPECT_FALSE(session->hooks.onResumeGame);
    EXPECT_TRUE(hub.live.empty());
}

}  // namespace
}  // namespace zentari
