// The main menu's resume probe on a scripted match-server connection.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "online/CheckPreviousGameStatus.h"
#include "online/FakeMatchSocket.h"
#include "screens/MenuFixture.h"
#include "session/PlayerPrefsData.h"
#include "screens/MessageScript.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

constexpr const char* kSuccess = R"([{"message":"Reconnect Success","tableId":"T9"}])";

class ResumeProbeTest : public MenuFixture {
protected:
    // The hub of a signed-in player (unless userId is empty) with that stored table and fee, and
    // the probe made beside it and connected.
    void StartProbe(const std::string& tableId, const std::string& coins = "100", const std::string& fee = "0",
                    const std::string& userId = "77") {
        StartAtHub();
        SignIn(coins);
        session->GetPlayerPersonalDetails().userId = userId;
        MatchDetails match = session->GetMatchDetails();
        match.tableId = tableId;
        match.entryAmount = fee;
        match.gameMode = GameMode::PlAY_WITH_FRIENDS;
        session->SetMatchDetails(match);
        hub.clock = [this] { return host.Loop().Time(); };
        Node& node = menu()->GetNode().CreateChild("PreviousGameCheck");
        node.AddComponent<CheckPreviousGameStatus>(hub.Factory());
        host.StepFrame();
        ASSERT_NE(hub.Current(), nullptr);
        hub.Current()->ServerConnect();
        host.StepFrame();
    }
    CheckPreviousGameStatus* Probe() const { return CheckPreviousGameStatus::instance; }
    std::string Question() const { return MessageScript::instance ? MessageScript::instance->DescText() : ""; }
    std::string StoredTable() const {
        std::optional<MatchDetails> stored = PlayerPrefsData::GetMatchDetails();
        return stored ? stored->tableId : "<none>";
    }

    FakeSocketHub hub;
};

struct AnswerCase {
    const char* name;
    std::string tableId;
    std::string userId;
    std::optional<std::string> answer;  // "userReconnectMsg" argument list
    bool asks;
};

class ResumeAnswer : public ResumeProbeTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ResumeAnswer, OffersTheMatchOnlyWhenTheServerStillRunsIt) {
    const AnswerCase& c = GetParam();
    StartProbe(c.tableId, "100", "0", c.userId);
    const bool asked = !c.tableId.empty() && !c.userId.empty();
    ASSERT_FALSE(hub.emits.empty());
    EXPECT_EQ(hub.emits.back().event, "onlinePlayerCount");  // always asked, last
    EXPECT_EQ(hub.emits.back().json, "\"\"");
    EXPECT_EQ(hub.emits.size(), asked ? 2u : 1u);
    if (asked) {
        EXPECT_EQ(hub.emits[0].json, R"({"userId":")" + c.userId + R"(","tableId":")" + c.tableId +
                                         R"(","playerType":"Real"})");
    }
    if (c.answer) hub.Current()->ServerEvent("userReconnectMsg", *c.answer);
    host.Advance(0.6);
    EXPECT_EQ(Question(), c.asks ? std::string(CheckPreviousGameStatus::RESUME_QUESTION) : "");
    if (c.asks) {
        EXPECT_EQ(StoredTable(), c.tableId);
        return;
    }
    // Anything but success forgets the table at once; without a table the probe only counts.
    const bool finished = c.answer.has_value();
    ASSERT_NE(Probe(), nullptr);
    EXPECT_EQ(Probe()->IsFinished(), finished);
    EXPECT_EQ(StoredTable(), finished ? "" : c.tableId);
    host.Advance(CheckPreviousGameStatus::REMOVE_DELAY + 0.1);
    EXPECT_EQ(Probe() == nullptr, finished);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResumeAnswer,
    ::testing::Values(AnswerCase{"success", "T9", "77", kSuccess, true},
                      AnswerCase{"failure", "T9", "77", R"([{"message":"Reconnect Failed: table not found"}])", false},
                      AnswerCase{"success_word_missing", "T9", "77", R"([{"message":"Reconnect"}])", false},
                      AnswerCase{"no_stored_table", "", "77", std::nullopt, false},
                      AnswerCase{"table_without_a_player", "T9", "", std::nullopt, false}),
    CaseName());

TEST_F(ResumeProbeTest, OfferRedrawsTheBalanceLessTheFeeAsAWholeNumber) {
    struct Case {
        std::string coins, fee, shown;
    };
    for (const Case& c : {Case{"150.75", "0", "150"}, Case{"100.5", "10.00", "90"}}) {
        SCOPED_TRACE(c.coins + " - " + c.fee);
        StartProbe("T9", c.coins, c.fee);
        hub.Current()->ServerEvent("userReconnectMsg", kSuccess);
        EXPECT_EQ(session->GetPlayerPersonalDetails().coins, c.shown);
        session.reset();
        host.Advance(0.1);
        hub = FakeSocketHub{};
    }
}

TEST_F(ResumeProbeTest, YesOpensTheMatchWithTheFlagSet) {
    StartProbe("T9");
    hub.Current()->ServerEvent("userReconnectMsg", kSuccess);
    host.Advance(0.6);
    MessageScript::instance->OnClickOnYes();
    host.Advance(1.0);
    EXPECT_TRUE(session->isPreviousMatchTableFound);
    EXPECT_EQ(matchScenes.size(), 1u);
    EXPECT_EQ(StoredTable(), "T9");
}

TEST_F(ResumeProbeTest, NoLeavesTheTableOnTheProbesConnectionAndForgetsIt) {
    StartProbe("T9");
    hub.Current()->ServerEvent("userReconnectMsg", kSuccess);
    host.Advance(0.6);
    session->isPreviousMatchTableFound = true;
    MessageScript::instance->OnClickOnNo();
    host.StepFrame();
    EXPECT_EQ(hub.emits.back().event, "leftFromTable");
    EXPECT_EQ(hub.emits.back().json, "\"\"");
    EXPECT_EQ(StoredTable(), "T9");  // 3 s for the farewell
    host.Advance(CheckPreviousGameStatus::LEAVE_DELAY + 0.1);
    EXPECT_EQ(StoredTable(), "");
    EXPECT_FALSE(session->isPreviousMatchTableFound);
    EXPECT_TRUE(hub.live.empty());  // its connection is closed
    ASSERT_NE(Probe(), nullptr);
    host.Advance(CheckPreviousGameStatus::REMOVE_DELAY + 0.1);
    EXPECT_EQ(Probe(), nullptr);
    EXPECT_TRUE(matchScenes.empty());
}

TEST_F(ResumeProbeTest, OnlineCountsReachTheSession) {
    StartProbe("");
    EXPECT_EQ(session->ONLINE_PLAYERS, 1);
    hub.Current()->ServerEvent("onlinePlayerCount", R"([{"online":42,"private":6}])");
    EXPECT_EQ(session->ONLINE_PLAYERS, 42);
    EXPECT_EQ(session->PRIVATE_TABLE_ONLINE_PLAYERS, 6);
    hub.Current()->ServerEvent("onlinePlayerCount", R"([{"online":"many"}])");  // unreadable: kept
    EXPECT_EQ(session->ONLINE_PLAYERS, 42);
}

// A match started before the hub's after-splash step made the probe: the probe of the menu that
// gives way must not ask for that match's table (the server would seat the player on the probe's
// connection and the match link would hear nothing more), nor forget it.
TEST_F(ResumeProbeTest, ProbeOfAMenuGivingWayToAMatchLeavesThatMatchAlone) {
    for (const bool connectedFirst : {false, true}) {
        SCOPED_TRACE(connectedFirst ? "the match starts once the probe is connecting" : "the match starts first");
        StartAtHub();
        SignIn();
        MatchDetails match = session->GetMatchDetails();
        match.tableId = "T9";  // the new match's table
        session->SetMatchDetails(match);
        hub.clock = [this] { return host.Loop().Time(); };
        Node& node = menu()->GetNode().CreateChild("PreviousGameCheck");
        node.AddComponent<CheckPreviousGameStatus>(hub.Factory());
        if (connectedFirst) host.StepFrame();
        session->LoadScene(GameScenes::InGame);
        host.StepFrame();
        if (FakeMatchSocket* socket = hub.Current()) socket->ServerConnect();
        host.StepFrame();
        EXPECT_TRUE(hub.emits.empty());
        EXPECT_TRUE(hub.live.empty());  // no connection left open
        EXPECT_EQ(StoredTable(), "T9");
        session.reset();
        host.Advance(0.1);
        hub = FakeSocketHub();
    }
}

// The same from the menu's side: a menu that gives way to a match during its splash opens no hub
// and makes no probe.
TEST_F(ResumeProbeTest, MenuThatGaveWayDuringItsSplashOpensNoHubAndMakesNoProbe) {
    StartSession(true);
    SignIn();
    MatchDetails match = session->GetMatchDetails();
    match.tableId = "T9";
    session->SetMatchDetails(match);
    hub.clock = [this] { return host.Loop().Time(); };
    host.Advance(GameConstant::SPLASH_SCREEN_DELAY - 0.1);
    session->LoadScene(GameScenes::InGame);
    MainMenuController* givenWay = menu();
    ASSERT_NE(givenWay, nullptr);
    host.Advance(GameConstant::NEXT_SCREEN_COME_DELAY + 0.3);  // the splash would have ended by now
    ASSERT_EQ(menu(), givenWay);  // not destroyed yet
    EXPECT_FALSE(givenWay->IsScreenActive(MainMenuScreens::MainMenu));
    EXPECT_EQ(Probe(), nullptr);
    EXPECT_EQ(StoredTable(), "T9");
}

}  // namespace
}  // namespace zentari
