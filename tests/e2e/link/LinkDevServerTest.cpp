// The match link with our Socket.IO client against devserver's match server.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevServerProcess.h"
#include "online/SocketController.h"
#include "platform/Config.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {
namespace {

DevServerProcess* server = nullptr;
std::string skipReason;

// Joins a two-seat table on a devserver shared by the suite. StartLink puts a SocketController on
// the host, its hooks count what arrives, and OnPlayers answers for the local seat so that the
// game keeps moving while a test waits.
class LinkDevServerTest : public SessionStoreFixture {
protected:
    static void SetUpTestSuite() {
        skipReason = DevServerProcess::Unavailable();
        if (!skipReason.empty()) return;
        server = new DevServerProcess();
        // The second seat is filled by devserver's bot, so no other client is needed; these
        // settings govern its timing.
        if (!server->Start({{"DEVSERVER_BOT_WAIT", "1"}, {"DEVSERVER_BOT_DELAY", "0.3"}, {"DEVSERVER_PASS_DELAY", "0.3"}})) {
            skipReason = "devserver did not start";
            return;
        }
        // Read once per process: set before anything asks for it.
        Config::Set("socketBaseUrl", "http://127.0.0.1:" + std::to_string(server->MatchPort()));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        SessionStoreFixture::SetUp();
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        // No scene is built: the link needs only the session's data and a node on the host's root.
        options.sceneFactory = [](GameScenes) { return std::unique_ptr<SceneInstance>(); };
        session = std::make_unique<GlobalGameManager>(options);
        PlayerPersonalDetails me;
        // The test's name is part of the id, so tests sharing the server don't appear as the same
        // player. With seed 0 the first is "link-e2e-0-JoinsATableAndTurnsPassBetweenSeats".
        me.userId = "link-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name();
        me.userName = "Tester";
        session->SetPlayerPersonalDetails(me);
        MatchDetails match;
        match.gameMode = GameMode::ONLINE;
        match.roomId = "c2-10";
        match.numberOfPlayers = 2;
        match.entryAmount = "10.00";
        // The player and the match are put in the session before StartLink makes the controller
        // that works from them.
        session->SetMatchDetails(match);
    }
    void TearDown() override {
        // node is null when the test was skipped or never started a link. Otherwise the link is
        // destroyed and a frame run while the session still exists.
        if (node) node->Destroy();
        host.StepFrame();
        session.reset();
        MainThreadQueue::Clear();
        SessionStoreFixture::TearDown();
    }

    void StartLink() {
        node = &host.GetScene().Root().CreateChild("SocketController");
        link = &node->AddComponent<SocketController>();
        // All hooks are set before the first frame runs, so no event can arrive unheard. The
        // network state is a hook too, which lets a test cut the connection by flipping a bool.
        auto& h = link->hooks;
        h.onPlayerDataFound = [this](const PlayerObjectData& d) { OnPlayers(d); };
        h.onDiceResultFound = [this](const DiceResultData&) { ++diceResults; };
        h.onPlayerTurnCountDownFound = [this](const CountDownData&) { ++turnTicks; };
        h.closeSocketMessage = [this] { ++socketMessageClosed; };
        h.showSocketMessage = [](const std::string&) {};
        h.isInternetAvailable = [this] { return network; };
        host.StepFrame();
    }

    // Plays the local seat: rolls the announced value and, with a six, opens a token.
    void OnPlayers(const PlayerObjectData& d) {
        // Kept before any check, so that players.size() counts every list received, even an empty
        // one.
        players.push_back(d);
        if (d.entries.empty()) return;
        // The first list marked as started turns waiting into playing. The table id is set before
        // the state changes. Later lists skip this block, since the state is no longer
        // WaitingForOpponent.
        if (link->GetSocketState() == SocketState::WaitingForOpponent && d.entries[0].isStart == 1) {
            link->SetTableId(d.entries[0].tableId);
            link->SetSocketState(SocketState::Game_Running);
            started = true;
        }
        if (!started) return;
        for (const auto& e : d.entries) {
            if (e.isturn != 1) continue;
            // One holder is noted per list, so the same id may stand several times in a row. If
            // the turn is the bot's, noting it is all that is done.
            turnHolders.push_back(e.userId);
            if (e.userId != session->GetPlayerPersonalDetails().userId) break;
            // The request counts faces from 0, so an announced 6 is sent as 5. The comparison
            // below uses the announced value.
            link->SendDiceRequest(e.nextturndice - 1);
            if (e.nextturndice == 6) link->SendTokenMoveEvent("active", 0);
            break;
        }
    }

    // Runs frames (events come in real time) until the condition holds or the real deadline passes.
    bool PumpUntil(const std::function<bool()>& condition, double seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            host.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return condition();
    }

    HeadlessHost host;
    HeadlessDeviceServices device;
    std::unique_ptr<GlobalGameManager> session;
    Node* node = nullptr;
    SocketController* link = nullptr;
    std::vector<PlayerObjectData> players;
    std::vector<std::string> turnHolders;
    bool started = false;
    bool network = true;
    int diceResults = 0;
    int turnTicks = 0;
    int socketMessageClosed = 0;
};

TEST_F(LinkDevServerTest, JoinsATableAndTurnsPassBetweenSeats) {
    StartLink();
    ASSERT_TRUE(PumpUntil([&] { return started; }, 30)) << "no started player list";
    EXPECT_EQ(link->GetSocketState(), SocketState::Game_Running);
    EXPECT_EQ(players.back().entries.size(), 2u);
    EXPECT_FALSE(link->TABLE_ID.empty());
    EXPECT_EQ(session->GetMatchDetails().tableId, link->TABLE_ID);
    // Our rolls are accepted and the bot's are relayed: the turn moves on both ways.
    ASSERT_TRUE(PumpUntil(
        [&] {
            // Looks for two neighbours that differ: with holders A, A, B it stops at the third. A
            // change alone isn't enough, as a relayed roll must have come in too; until then the
            // wait goes on.
            for (size_t i = 1; i < turnHolders.size(); ++i)
                if (turnHolders[i] != turnHolders[i - 1]) return diceResults > 0;
            return false;
        },
        40))
        << "turn holders seen: " << turnHolders.size() << ", relayed rolls: " << diceResults;
    EXPECT_GT(turnTicks, 0);
}

TEST_F(LinkDevServerTest, LostNetworkReconnectsToTheRunningTable) {
    StartLink();
    ASSERT_TRUE(PumpUntil([&] { return started; }, 30));
    network = false;
    ASSERT_TRUE(PumpUntil([&] { return link->IsReconnecting(); }, 10));
    network = true;
    // The state may read Game_Running again from the earlier play, so a player list newer than
    // this count is required as proof that the table really answered after the reconnection.
    const size_t seen = players.size();
    ASSERT_TRUE(PumpUntil(
        [&] { return link->GetSocketState() == SocketState::Game_Running && players.size() > seen; }, 20));
    EXPECT_GE(socketMessageClosed, 1);
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(LinkDevServerTest, LeavingTableIsSentBeforeTheReset) {
    StartLink();
    ASSERT_TRUE(PumpUntil([&] { return link->IsConnected() && link->GetSocketState() == SocketState::WaitingForOpponent; }, 15));
    link->LeaveTable();
    // An empty socketRequest shows that the leave message has gone out. Only then is the
    // connection reset, which is the order under test.
    ASSERT_TRUE(PumpUntil([&] { return link->socketRequest.empty(); }, 5));
    link->ResetConnection();
    EXPECT_EQ(link->GetSocketState(), SocketState::NONE);
    EXPECT_FALSE(link->IsConnected());
}

}  // namespace
}  // namespace zentari
