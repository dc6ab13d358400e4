/*
 * Checks how a match is set up: who sits where and in which colour, which board points each route
 * follows, and how the background fits the window. Most cases let the fixture's BuildScene create
 * the player and computer seats. Two cases fill in the match record by hand, because they need
 * their own participant list or an empty one, and then call the manager's setup steps themselves.
 * The results are read from the manager's seat array, where an unused corner is a null pointer,
 * and from the rules engine it creates.
 */
#include "MatchFixture.h"
#include "match/BoardRules.h"
#include "platform/Node.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class BoardSetupTest : public MatchFixture {};

TEST_F(BoardSetupTest, FourPlayersSitInWalkingOrderWithTheColourWheel) {
    BuildScene(4, BoardColors::GREEN);
    const BoardColors colours[] = {BoardColors::GREEN, BoardColors::RED, BoardColors::BLUE, BoardColors::YELLOW};
    const char* names[] = {"You", "CPU_1", "CPU_2", "CPU_3"};
    const char* ids[] = {"", "-99", "-98", "-97"};
    for (int s = 0; s < 4; ++s) {
        ASSERT_NE(manager->playersScript[static_cast<size_t>(s)], nullptr);
        EXPECT_EQ(Seat(s).color, colours[s]);
        EXPECT_EQ(Seat(s).playerDetails.userName, names[s]);
        EXPECT_EQ(Seat(s).playerDetails.userId, ids[s]);
        // Each seat starts a quarter of the 52-square loop after the one before, so seat 3 is
        // offset by 39.
        EXPECT_EQ(Seat(s).globalValue, 13 * s);
        EXPECT_EQ(Seat(s).wayPoints.size(), 57u);
    }
    EXPECT_EQ(manager->board->picture->path, "art/Board/Board_GREEN.png");
}

TEST_F(BoardSetupTest, TwoPlayersSitInOppositeCornersAndTheFirstTurnGoesToTheComputer) {
    BuildScene(2, BoardColors::BLUE, /*autoStart=*/true);
    // With autoStart on, BuildScene returns before anyone is seated; the frames run here do the
    // setup and start the first turn.
    Advance(0.6);
    ASSERT_NE(manager->playersScript[0], nullptr);
    ASSERT_NE(manager->playersScript[2], nullptr);
    EXPECT_EQ(manager->playersScript[1], nullptr);
    EXPECT_EQ(manager->playersScript[3], nullptr);
    EXPECT_EQ(manager->playerBoardUI[1], nullptr);
    EXPECT_EQ(scene->Root()->Find("Panels/1"), nullptr);  // destroyed at the end of the frame
    EXPECT_EQ(Seat(0).color, BoardColors::BLUE);
    // The second player sits two corners on and takes that corner's colour: BLUE, then YELLOW for
    // the empty seat 1, then GREEN.
    EXPECT_EQ(Seat(2).color, BoardColors::GREEN);
    EXPECT_EQ(Seat(2).playerDetails.userName, "CPU_1");
    EXPECT_EQ(manager->currentPlayer, &Seat(2));
}

TEST_F(BoardSetupTest, OnlineThreePlayersKeepTheSameCyclicOrderOnEveryPhone) {
    scene = std::make_unique<InGameScene>();
    manager = scene->Root()->GetComponent<InGameManager>();
    manager->autoStart = false;
    MatchDetails details;
    details.numberOfPlayers = 3;
    details.gameMode = GameMode::ONLINE;
    // The local account has no id here, so "" is the local participant B.
    for (const char* id : {"A", "", "C"}) {
        PlayerDetails p;
        p.userId = id;
        details.playerDetails.push_back(p);
    }
    manager->SetLocalMatch(details);
    manager->BindScene();
    manager->InitializeBoard(manager->Match());
    // Seating starts at the local participant and follows the list round: A, B, C becomes B, C, A
    // in seats 0, 1 and 3, and seat 2 stays empty.
    EXPECT_EQ(manager->playersScript[2], nullptr);
    EXPECT_EQ(Seat(0).playerDetails.userId, "");
    EXPECT_EQ(Seat(1).playerDetails.userId, "C");
    EXPECT_EQ(Seat(3).playerDetails.userId, "A");
    // The rules engine seats them where the board did.
    ASSERT_NE(manager->Engine(), nullptr);
    const MatchEngine& engine = *manager->Engine();
    for (int s : {0, 1, 3}) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(engine.Board().seats[static_cast<size_t>(s)].exists);
        // A seat holds an index into Participants(), not a seat number, so the id has to be looked
        // up through it.
        EXPECT_EQ(engine.Participants()[static_cast<size_t>(engine.Seat(s).participant)].userId,
                  Seat(s).playerDetails.userId);
    }
    EXPECT_FALSE(engine.Board().seats[2].exists);
    EXPECT_TRUE(engine.IsLocal(0));
}

// With nobody to seat there is no rules engine: the practice match is left at once, no turn starts.
TEST_F(BoardSetupTest, PracticeWithNobodyToSeatLeavesWithoutPlaying) {
    scene = std::make_unique<InGameScene>();
    manager = scene->Root()->GetComponent<InGameManager>();
    // Keeps the frames advanced below from setting the match up a second time after the direct
    // Init call.
    manager->autoStart = false;
    MatchDetails details;
    details.numberOfPlayers = 2;
    manager->SetLocalMatch(details);
    manager->Init(manager->Match());
    EXPECT_EQ(manager->Engine(), nullptr);
    EXPECT_TRUE(manager->IsLeaving());
    Advance(5.0);
    EXPECT_EQ(manager->stats.turns, 0);
    EXPECT_EQ(manager->currentPlayer, nullptr);
}

TEST_F(BoardSetupTest, RouteEntriesCopyTheSharedMarkersFromTheSeatsStartSquare) {
    BuildScene(4);
    const std::vector<WayPoint>& route = Seat(1).wayPoints;
    // Entry e is route position e + 1. For seat 1, entry 38 is global 39 + 13 = 52, the last
    // square of the loop, and entry 39 wraps to global 1; 0 and 50 are the ends of the shared
    // stretch.
    for (int entry : {0, 38, 39, 50})
        EXPECT_EQ(route[static_cast<size_t>(entry)].pos,
                  manager->mainWayPoints[static_cast<size_t>(BoardRules::SharedMarkerOf(1, entry))].pos);
    // The last six of the 57 entries come from the seat's own home lane, not from the shared
    // markers.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(route[static_cast<size_t>(51 + k)].pos, manager->childWayPoint[1][static_cast<size_t>(k)].pos);
    // Every seat's stop squares are the same board points.
    for (int pos : {1, 9, 14, 22}) {
        const int g = BoardRules::GlobalPos(pos, 0);
        for (int s = 1; s < 4; ++s) {
            int p = g - 13 * s;
            // Global 1 seen from seat 1 is 1 - 13 = -12, which becomes position 40. A global of
            // 13, 26 or 39 would give some seat position 52, already in its home lane, so such
            // squares can't be added to this list.
            if (p < 1) p += 52;
            EXPECT_EQ(Seat(s).wayPoints[static_cast<size_t>(p - 1)].pos, Seat(0).wayPoints[static_cast<size_t>(pos - 1)].pos);
        }
    }
}

struct WindowCase {
    const char* name;
    int width, height;
};

class BackgroundFillTest : public MatchFixture, public ::testing::WithParamInterface<WindowCase> {};

// The background keeps its shape and covers all the window shows, whatever the window's shape,
// also after the window changes shape during the match.
TEST_P(BackgroundFillTest, BackgroundCoversTheWholeWindow) {
    const WindowCase& c = GetParam();
    BuildScene(4);
    // The reference shape comes first, so the case's own size arrives as a resize of a running
    // match.
    for (const Vec2 size : {Vec2{1080, 1920}, Vec2{static_cast<float>(c.width), static_cast<float>(c.height)}}) {
        host->SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
        Advance(0.05);
        const Viewport& view = host->GetViewport();
        const Node& bg = *manager->background;
        const Vec2 shown{bg.size.x * bg.scale.x, bg.size.y * bg.scale.y};
        // Dividing by the scale turns window pixels into the units the node's size is given in.
        EXPECT_GE(shown.x, view.screenWidth / view.Scale()) << size.x << "x" << size.y;
        EXPECT_GE(shown.y, view.screenHeight / view.Scale()) << size.x << "x" << size.y;
        EXPECT_GE(shown.x, 1.2f * Viewport::kReferenceWidth - 0.5f);
        EXPECT_FLOAT_EQ(bg.scale.x, bg.scale.y) << "the picture keeps its shape";
    }
}

// One window is wider than high, one square, one narrower than the 1080x1920 reference, and one
// has exactly its proportions at half the size.
INSTANTIATE_TEST_SUITE_P(Windows, BackgroundFillTest,
                         ::testing::Values(WindowCase{"Landscape1000x700", 1000, 700},
                                           WindowCase{"Square768x768", 768, 768},
                                           WindowCase{"Tall540x1200", 540, 1200},
                                           WindowCase{"Phone540x960", 540, 960}),
                         CaseName());

}  // namespace
}  // namespace zentari
