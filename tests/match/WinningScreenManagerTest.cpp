/*
 * Opens the match result overlay on a session filled with made-up match data, then checks the
 * texts, win and loss counters, analytics events, layout and Home button that come of it. The
 * fixture makes user 42 the local player, and SetMatch replaces the session's match with three
 * participants and a given finishing order. OpenResult then builds the overlay and waits for the
 * result screen. Opening the screen is what counts the match and logs the event, so a test has to
 * set progress and match before that call. A loop that opens several results destroys each overlay
 * before building the next.
 */
#include "screens/WinningScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Analytics.h"
#include "platform/ImageCodec.h"
#include "screens/InGameUiFixture.h"
#include "support/Contrast.h"

namespace zentari {
namespace {

using S = InGameScreens;

// Records analytics events.
class RecordedAnalytics : public AnalyticsService {
public:
    // Answers yes within the call itself, so a caller that waits for the answer can log without a
    // frame in between.
    void CheckDependencies(std::function<void(bool)> available) override { available(true); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        events.push_back({name, parameters});
    }
    struct Event {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    // Kept in the order logged and not emptied here, so a test that opens several results would
    // find the events of all of them.
    std::vector<Event> events;
};

// Sets only the id and the name. The id is what ties a finisher in winnersList to the name shown
// in its row.
PlayerDetails Participant(const std::string& id, const std::string& name) {
    PlayerDetails p;
    p.userId = id;
    p.userName = name;
    return p;
}

class WinningScreenManagerTest : public InGameUiSessionFixture {
protected:
    // The base goes first because the session is used right after it. The id 42 decides win or
    // loss in every test: the match is won when 42 heads the winners list.
    void SetUp() override {
        InGameUiSessionFixture::SetUp();
        PlayerPersonalDetails me;
        me.userId = "42";
        me.userName = "Asha";
        session->SetPlayerPersonalDetails(me);
    }
    // Takes winners in finishing order, first place first. {"-99", "42"} is therefore a loss for
    // the local player, and so is a list without 42 or an empty one.
    void SetMatch(GameMode mode, bool quick, std::vector<std::string> winners) {
        MatchDetails& match = session->GetMatchDetails();
        // Starts from a blank match so that a loop's next case inherits nothing from the one
        // before.
        match = MatchDetails{};
        match.gameMode = mode;
        match.isQuickMode = quick;
        match.winnersList = std::move(winners);
        // The two amounts differ so that a test can tell them apart on screen: a win shows "+90",
        // a loss "-10".
        match.entryAmount = "10";
        match.winnigAmount = "90";
        match.playerDetails = {Participant("42", "Asha"), Participant("-99", "CPU_1"), Participant("-98", "CPU_2")};
        match.numberOfPlayers = 3;
    }
    // Builds the overlay and opens the result screen.
    Node& OpenResult() {
        BuildUi();
        host.Advance(0.6);
        ui->ShowScreen(S::WinnerScreen);  // online, it replaces the matchmaking screen 0.2 s later
        // Longer than the 0.2 s swap, so the result screen is there for the lookup in the online
        // modes too.
        host.Advance(0.3);
        Node* screen = ui->GetScreen(S::WinnerScreen);
        // The function returns a reference, and gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_NE(screen, nullptr);
        return *screen;
    }
    // Gives "<missing>" for an absent node and for a node without text, so a wrong path shows up
    // as a failed comparison. It doesn't look at whether the node is active; tests check that
    // separately.
    static std::string TextAt(Node& screen, const char* path) {
        Node* n = screen.Find(path);
        return n && n->text ? n->text->content : "<missing>";
    }
    // Adds up every cell of every mode. A total one higher, together with the expected cell one
    // higher, shows that the match was not counted in a second cell as well.
    static int Sum(const WinMatches& m) {
        int total = 0;
        for (const auto& row : m)
            for (int v : row) total += v;
        return total;
    }
    RecordedAnalytics analytics;
};

// The expected counter is looked up in the row of the case's own mode, so a win counted under
// another mode fails.
struct CounterCase {
    const char* name;
    GameMode mode;
    bool quick;
    std::vector<std::string> winners;
    MatchCounters expected;
};

TEST_F(WinningScreenManagerTest, ExactlyOneCounterCellGrowsByOne) {
    const CounterCase cases[] = {
        {"practice win classic", GameMode::OFFLINE, false, {"42", "-99"}, MatchCounters::ClassicWin},
        {"practice loss quick", GameMode::OFFLINE, true, {"-99", "42"}, MatchCounters::QuickLose},
        {"online quick win", GameMode::ONLINE, true, {"42"}, MatchCounters::QuickWin},
        {"online classic loss", GameMode::ONLINE, false, {"7"}, MatchCounters::ClassicLose},
        {"private room win", GameMode::PlAY_WITH_FRIENDS, false, {"42"}, MatchCounters::ClassicWin},
        {"no finisher is a loss", GameMode::ONLINE, true, {}, MatchCounters::QuickLose},
    };
    for (const CounterCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerProgressData progress;
        // A count that isn't zero shows that the match adds to earlier results and doesn't
        // overwrite them. In the online quick win case this cell goes from 5 to 6; in the others
        // it stays 5 while another cell goes from 0 to 1.
        progress.Count(GameMode::ONLINE, MatchCounters::QuickWin) = 5;
        session->SetPlayerProgressData(progress, false);
        SetMatch(c.mode, c.quick, c.winners);
        OpenResult();
        const PlayerProgressData& after = session->GetPlayerProgressData();
        EXPECT_EQ(Sum(after.winMatches), Sum(progress.winMatches) + 1);
        EXPECT_EQ(after.Count(c.mode, c.expected), progress.Count(c.mode, c.expected) + 1);
        // The next case builds an overlay of its own, so this one is destroyed, given a frame, and
        // its pointer cleared.
        sceneRoot->Destroy();
        host.StepFrame();
        sceneRoot = nullptr;
    }
}

// The counters shown already include this match: three earlier quick wins become 4, while the two
// losses stay 2.
TEST_F(WinningScreenManagerTest, OnlineWinShowsThePrizeAndTheNewCount) {
    PlayerProgressData progress;
    progress.Count(GameMode::ONLINE, MatchCounters::QuickWin) = 3;
    progress.Count(GameMode::ONLINE, MatchCounters::QuickLose) = 2;
    session->SetPlayerProgressData(progress, false);
    SetMatch(GameMode::ONLINE, true, {"42", "-99"});
    Node& screen = OpenResult();
    EXPECT_EQ(TextAt(screen, "Panel/Heading"), "WIN");
    EXPECT_EQ(TextAt(screen, "Panel/Message"), "You win");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Profile/Coins"), "+90");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Wins/Text"), "4");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Lose/Text"), "2");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Profile/Name"), "Asha");
    EXPECT_TRUE(screen.Find("Panel/OnlineMode/Profile/Crwon")->ActiveSelf());
    EXPECT_TRUE(screen.Find("Panel/OnlineMode")->ActiveSelf());
    EXPECT_FALSE(screen.Find("Panel/OfflineMode")->ActiveSelf());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "Online_Multiplayer");
    const auto& params = analytics.events[0].parameters;
    // Checked before the lookups by index below. Those depend on the order of the parameters, so
    // adding one ahead of them shifts them all.
    ASSERT_EQ(params.size(), 14u);
    EXPECT_EQ(params[0].second, AnalyticsValue(std::string("OnlineMultiplayer_End")));
    EXPECT_EQ(params[6].second, AnalyticsValue(std::string("win")));
    EXPECT_EQ(params[10].second, AnalyticsValue(std::string("source")));
    EXPECT_EQ(params[11].second, AnalyticsValue(int64_t{1}));
}

// The counters read on their dark cards and keep clear of the prize line above them.
TEST_F(WinningScreenManagerTest, OnlineCountersReadOnTheirCardsClearOfThePrizeLine) {
    SetMatch(GameMode::ONLINE, true, {"42"});
    Node& screen = OpenResult();
    const ImagePtr card = DecodeImageFile(host.AssetsFolder() + "/art/UI/Card.png");
    ASSERT_TRUE(card);
    // The pixel at the centre of the card image stands for the whole background behind the texts.
    const Color cardColour = PixelAt(*card, card->width / 2, card->height / 2);
    Node* coins = screen.Find("Panel/OnlineMode/Profile/Coins");
    ASSERT_NE(coins, nullptr);
    // Positions are centres and y grows upwards, so the lower edge is the centre minus half the
    // height.
    const float coinsBottom = coins->WorldPosition().y - coins->size.y / 2;
    for (const char* counter : {"Wins", "Lose"}) {
        SCOPED_TRACE(counter);
        Node* box = screen.Find(std::string("Panel/OnlineMode/") + counter);
        ASSERT_NE(box, nullptr);
        // The card's upper edge has to lie strictly below the prize line's lower edge; touching
        // already fails.
        EXPECT_LT(box->WorldPosition().y + box->size.y / 2, coinsBottom) << "the card touches the prize line";
        for (const char* part : {"Label", "Text"}) {
            Node* text = box->Find(part);
            ASSERT_TRUE(text && text->text) << part;
            EXPECT_GE(ContrastRatio(text->text->color, cardColour), 4.5) << part;
        }
    }
}

// The local player isn't among the finishers, which counts as a loss. No progress is set
// beforehand, so the loss counter shows 1 for this match alone.
TEST_F(WinningScreenManagerTest, PrivateRoomLossShowsTheFeeWithoutTheCrown) {
    SetMatch(GameMode::PlAY_WITH_FRIENDS, false, {"-99"});
    Node& screen = OpenResult();
    EXPECT_EQ(TextAt(screen, "Panel/Heading"), "LOSE");
    EXPECT_EQ(TextAt(screen, "Panel/Message"), "You Lose");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Profile/Coins"), "-10");
    EXPECT_EQ(TextAt(screen, "Panel/OnlineMode/Lose/Text"), "1");
    EXPECT_FALSE(screen.Find("Panel/OnlineMode/Profile/Crwon")->ActiveSelf());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "Play_With_Friends");
    EXPECT_EQ(analytics.events[0].parameters[6].second, AnalyticsValue(std::string("lose")));
}

// The participants are stored with 42 first but finish with -99 first, so the rows can only come
// out right if they follow winnersList.
TEST_F(WinningScreenManagerTest, PracticeRowsListTheFinishersInOrder) {
    SetMatch(GameMode::OFFLINE, false, {"-99", "42"});
    Node& screen = OpenResult();
    EXPECT_EQ(TextAt(screen, "Panel/Message"), "You Lose");
    EXPECT_TRUE(screen.Find("Panel/OfflineMode")->ActiveSelf());
    EXPECT_FALSE(screen.Find("Panel/OnlineMode")->ActiveSelf());
    Node* rows = screen.Find("Panel/OfflineMode/Rows");
    ASSERT_NE(rows, nullptr);
    // All three rows exist however many have finished; with two finishers the third is merely
    // inactive.
    ASSERT_EQ(rows->ChildCount(), 3u);
    EXPECT_TRUE(rows->Child(0)->ActiveSelf());
    EXPECT_EQ(rows->Child(0)->Find("Name")->text->content, "CPU_1");
    EXPECT_TRUE(rows->Child(1)->ActiveSelf());
    EXPECT_EQ(rows->Child(1)->Find("Name")->text->content, "Asha");
    EXPECT_FALSE(rows->Child(2)->ActiveSelf());
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "PracticeMode");
    EXPECT_EQ(analytics.events[0].parameters[10].second, AnalyticsValue(std::string()));
}

// The id matches no participant, so there is no name to show and the row stays inactive.
TEST_F(WinningScreenManagerTest, UnknownFinisherLeavesItsRowHidden) {
    SetMatch(GameMode::OFFLINE, false, {"nobody"});
    Node& screen = OpenResult();
    EXPECT_FALSE(screen.Find("Panel/OfflineMode/Rows/0")->ActiveSelf());
}

TEST_F(WinningScreenManagerTest, HomeTwiceWithinTheLockLeavesOnce) {
    SetMatch(GameMode::OFFLINE, false, {"42"});
    Node& screen = OpenResult();
    host.Advance(0.6);
    Node* home = screen.Find("Panel/Home");
    ASSERT_NE(home, nullptr);
    host.TapNode(*home);
    // No time is advanced between the two taps, so the second falls within the lock. After another
    // 0.6 s the lock has run out and a tap counts again.
    host.TapNode(*home);
    EXPECT_EQ(requests.mainMenu, 1);
    host.Advance(0.6);
    host.TapNode(*home);
    EXPECT_EQ(requests.mainMenu, 2);
}

// The panel is as tall as what it shows: no empty space under one row, nothing overlapping with four.
TEST_F(WinningScreenManagerTest, ThePanelFitsItsRowsAndHomeSitsBelowTheLastOne) {
    struct LayoutCase {
        const char* name;
        GameMode mode;
        std::vector<std::string> winners;
    };
    const LayoutCase cases[] = {
        {"practice, one finisher", GameMode::OFFLINE, {"42"}},
        {"practice, three finishers", GameMode::OFFLINE, {"-99", "42", "-98"}},
        {"online", GameMode::ONLINE, {"42"}},
    };
    // Height of the last practice panel. The practice cases must stay ordered by growing number of
    // finishers, since each panel has to be taller than the one before; the online panel isn't
    // compared.
    float previous = 0;
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetMatch(c.mode, false, c.winners);
        Node& screen = OpenResult();
        Node* panel = screen.Find("Panel");
        Node* home = screen.Find("Panel/Home");
        ASSERT_TRUE(panel && home);
        // Child positions are measured from the panel's centre. For a panel 600 high the bottom is
        // -300, and Home's lower edge must lie between -280 and -220.
        const float bottom = -panel->size.y / 2;
        const float homeBottom = home->position.y - home->size.y / 2;
        EXPECT_GE(homeBottom, bottom + 20) << "Home inside the panel";
        EXPECT_LE(homeBottom, bottom + 80) << "no empty space under Home";
        // The last block above Home ends above Home's top.
        float lowest = panel->size.y / 2;
        if (c.mode == GameMode::OFFLINE) {
            Node* rows = screen.Find("Panel/OfflineMode");
            for (size_t i = 0; i < c.winners.size(); ++i) {
                Node* row = screen.Find("Panel/OfflineMode/Rows/" + std::to_string(i));
                // Adds the offsets of OfflineMode and of the row, but not that of Rows between
                // them, so the sum relies on Rows sitting at zero.
                lowest = std::min(lowest, rows->position.y + row->position.y - row->size.y / 2);
            }
        } else {
            Node* online = screen.Find("Panel/OnlineMode");
            Node* cards = screen.Find("Panel/OnlineMode/Wins");
            lowest = online->position.y + cards->position.y - cards->size.y / 2;
        }
        // With the lowest block ending at -100, Home's upper edge must lie below -100 and above
        // -180.
        EXPECT_GT(lowest, home->position.y + home->size.y / 2);
        EXPECT_LT(home->position.y + home->size.y / 2, lowest + 80) << "no gap between the list and Home";
        if (c.mode == GameMode::OFFLINE) {
            EXPECT_GT(panel->size.y, previous);
            previous = panel->size.y;
        }
        sceneRoot->Destroy();
        host.StepFrame();
        sceneRoot = nullptr;
    }
}

}  // namespace
}  // namespace zentari
