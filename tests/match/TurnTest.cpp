// Turns as the scene plays them from the rules engine: who rolls next, extra turns, a seat with
// nothing to move, the moves the player is spared the tap for.
#include "MatchFixture.h"
#include "match/BoardRules.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class TurnTest : public MatchFixture {
protected:
    // Seat `seat` brings its last token home on the engine alone: it has finished.
    void Finish(int seat) {
        Place({{seat, 0, 56}, {seat, 1, 57}, {seat, 2, 57}, {seat, 3, 57}});
        Engine().BeginTurn(seat);
        Engine().RollValue(DiceNumber::ONE);
        ASSERT_TRUE(Engine().Move(0));
        ASSERT_TRUE(Engine().Seat(seat).isPass);
    }
    // Pumps until the scene starts the next turn; false when none starts within `seconds`.
    bool NextTurnStarts(double seconds) {
        const int before = manager->stats.turns;
        return host->PumpUntil([&] { return manager->stats.turns > before; }, seconds);
    }
};

struct NextTurnCase {
    const char* name;
    int players;
    int current;
    std::vector<int> finished;
    std::vector<int> left;
    int expected;
};

const NextTurnCase kNextTurnCases[] = {
    {"past a finished and a departed seat", 4, 1, {2}, {3}, 0},
    {"four seats first to second", 4, 0, {}, {}, 1},
    {"four seats last wraps to first", 4, 3, {}, {}, 0},
    {"two seats play opposite", 2, 0, {}, {}, 2},
    {"two seats wrap back", 2, 2, {}, {}, 0},
    {"everyone else finished", 4, 1, {0, 2, 3}, {}, 1},  // the same seat plays on
    {"others departed", 3, 2, {}, {0, 1}, 2},
};

class NextTurnTest : public TurnTest, public ::testing::WithParamInterface<NextTurnCase> {};

TEST_P(NextTurnTest, NextTurnSkipsFinishedAndDepartedSeats) {
    const NextTurnCase& c = GetParam();
    BuildScene(c.players);
    for (int s : c.finished) Finish(s);
    for (int s : c.left) Seat(s).OnPlayerLeft();
    // A plain move by the current seat: no extra turn.
    Place({{c.current, 0, 10}});
    Rolled(c.current, DiceNumber::THREE);
    ASSERT_TRUE(NextTurnStarts(5.0));
    EXPECT_EQ(Token(c.current, 0).currentPos, 13);
    ASSERT_NE(manager->currentPlayer, nullptr);
    EXPECT_EQ(manager->currentPlayer, &Seat(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Seats, NextTurnTest, ::testing::ValuesIn(kNextTurnCases), CaseName());

TEST_F(TurnTest, NoAvailableSeatGivesNoTurn) {
    BuildScene(2);
    Seat(2).OnPlayerLeft();
    // The player's last token comes home: nobody is left to play.
    Place({{0, 0, 56}, {0, 1, 57}, {0, 2, 57}, {0, 3, 57}});
    Rolled(0, DiceNumber::ONE);
    EXPECT_FALSE(NextTurnStarts(1.5));
    EXPECT_EQ(manager->currentPlayer, nullptr);
    EXPECT_TRUE(Seat(0).isPass);
    EXPECT_TRUE(Engine().IsOver());
}

struct ExtraTurnCase {
    const char* name;
    std::vector<Placement> board;  // seat 1 rolls `die` and moves as the computer chooses
    DiceNumber die;
    bool allHome;
    bool playsAgain;
};

// Seat 1's route 12 is global 25, where seat 0's token at route 25 stands.
const ExtraTurnCase kExtraTurnCases[] = {
    {"six", {{1, 0, 10}}, DiceNumber::SIX, false, true},
    {"capture with a two", {{1, 0, 10}, {0, 0, 25}}, DiceNumber::TWO, false, true},
    {"token home", {{1, 0, 54}}, DiceNumber::THREE, false, true},
    {"plain move", {{1, 0, 10}}, DiceNumber::THREE, false, false},
    {"six without a movable token", {{1, 0, 53}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::SIX, false, false},
    {"last token home", {{1, 0, 53}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::FOUR, true, false},
};

class ExtraTurnTest : public TurnTest, public ::testing::WithParamInterface<ExtraTurnCase> {};

TEST_P(ExtraTurnTest, ExtraTurnsForSixCaptureAndHomeButNotWithoutAMoveOrAfterFinishing) {
    const ExtraTurnCase& c = GetParam();
    BuildScene(4);
    Place(c.board);
    Rolled(1, c.die);
    ASSERT_TRUE(NextTurnStarts(5.0));
    EXPECT_EQ(manager->currentPlayer, c.playsAgain ? &Seat(1) : &Seat(2));
    EXPECT_EQ(Seat(1).isPass, c.allHome);
}

INSTANTIATE_TEST_SUITE_P(Turns, ExtraTurnTest, ::testing::ValuesIn(kExtraTurnCases), CaseName());

TEST_F(TurnTest, SeatWithNothingMovablePassesTheTurnAtOnce) {
    BuildScene(4);
    Place({{1, 0, 55}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}});
    Rolled(1, DiceNumber::FOUR);
    Advance(0.5);
    EXPECT_EQ(manager->currentPlayer, &Seat(2));
    EXPECT_EQ(Token(1, 0).currentPos, 55);
}

TEST_F(TurnTest, LocalSixWithAllTokensInTheYardMovesTheFirstOutWithoutATap) {
    BuildScene(4);
    Rolled(0, DiceNumber::SIX);
    Advance(1.0);
    EXPECT_EQ(Token(0, 0).currentPos, 1);
    for (int t = 1; t < 4; ++t) EXPECT_EQ(Token(0, t).currentPos, 0);
    Advance(0.5);
    EXPECT_EQ(manager->currentPlayer, &Seat(0));  // a six rolls again
}

TEST_F(TurnTest, LocalChoiceBetweenTwoSquaresWaitsForATap) {
    BuildScene(4);
    Place({{0, 0, 10}, {0, 1, 20}});
    Rolled(0, DiceNumber::THREE);
    Advance(3.0);
    EXPECT_TRUE(Token(0, 0).IsActive());
    EXPECT_TRUE(Token(0, 1).IsActive());
    EXPECT_EQ(Token(0, 0).currentPos, 10);
    EXPECT_EQ(Token(0, 1).currentPos, 20);
}

// A die result that comes while one of the seat's tokens walks back is weighed once the tokens
// rest: the turn completes and the walking token is never started forward.
struct WalkBackCase {
    const char* name;
    int seat;
    DiceNumber die;
    bool waitsForTap;  // the local player has a real choice once the tokens rest
};

const WalkBackCase kWalkBackCases[] = {
    {"seat 1 six", 1, DiceNumber::SIX, false},
    {"seat 1 two", 1, DiceNumber::TWO, false},
    {"local seat two", 0, DiceNumber::TWO, false},
    {"local seat six waits for a tap", 0, DiceNumber::SIX, true},
};

class WalkBackTurnTest : public TurnTest, public ::testing::WithParamInterface<WalkBackCase> {};

TEST_P(WalkBackTurnTest, DieResultDuringAWalkBackWaitsForRestAndStillEndsTheTurn) {
    const WalkBackCase& c = GetParam();
    BuildScene(4);
    Place({{c.seat, 0, 40}, {c.seat, 1, 5}});
    WalkBack(c.seat, 0);
    Advance(0.1);
    Rolled(c.seat, c.die);
    EXPECT_TRUE(Seat(c.seat).IsEvaluationPending());
    EXPECT_FALSE(Token(c.seat, 0).isMovingToken);
    for (int t = 0; t < 4; ++t) EXPECT_FALSE(Token(c.seat, t).IsActive());
    ASSERT_TRUE(host->PumpUntil([&] { return !Token(c.seat, 0).IsTokenMoving(); }, 3.0));
    ASSERT_TRUE(host->PumpUntil([&] { return !Seat(c.seat).IsEvaluationPending(); }, 0.5));
    if (c.waitsForTap) {
        EXPECT_EQ(Token(c.seat, 0).currentPos, 0);
        EXPECT_TRUE(Token(c.seat, 0).IsActive());
        EXPECT_TRUE(Token(c.seat, 1).IsActive());
        return;
    }
    // The seat moved or passed; either way a next turn starts.
    ASSERT_TRUE(NextTurnStarts(6.0)) << "seat " << c.seat;
}

INSTANTIATE_TEST_SUITE_P(WalkBack, WalkBackTurnTest, ::testing::ValuesIn(kWalkBackCases), CaseName());

}  // namespace
}  // namespace zentari
