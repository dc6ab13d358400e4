#include "MatchFixture.h"
#include "match/BoardRules.h"

namespace zentari {
namespace {

class TurnTest : public MatchFixture {};

TEST_F(TurnTest, NextTurnSkipsFinishedAndDepartedSeats) {
    struct Case { int players; int current; std::vector<int> finished; std::vector<int> left; int expected; };
    const Case cases[] = {
        {4, 1, {2}, {3}, 0},
        {4, 0, {}, {}, 1},
        {4, 3, {}, {}, 0},
        {2, 0, {}, {}, 2},
        {2, 2, {}, {}, 0},
        {4, 1, {0, 2, 3}, {}, 1},  // everyone else done: the same seat plays on
        {3, 2, {}, {0, 1}, 2},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        BuildScene(c.players);
        for (int s : c.finished) Seat(s).isPass = true;
        for (int s : c.left) Seat(s).isLeft = true;
        manager->currentPlayer = &Seat(c.current);
        PlayerScript* next = manager->GetNextTurn();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next, &Seat(c.expected)) << "players " << c.players << " current " << c.current;
    }
}

TEST_F(TurnTest, NoAvailableSeatGivesNoTurn) {
    BuildScene(2);
    Seat(0).isPass = true;
    Seat(2).isLeft = true;
    manager->currentPlayer = &Seat(0);
    EXPECT_EQ(manager->GetNextTurn(), nullptr);
}

TEST_F(TurnTest, ExtraTurnsForSixCaptureAndHomeButNotWithoutAMoveOrAfterFinishing) {
    struct Case {
        const char* name;
        DiceNumber die;
        bool killed, pass, notAvailable;
        bool allHome;
        bool playsAgain;
    };
    const Case cases[] = {
        {"six", DiceNumber::SIX, false, false, false, false, true},
        {"capture with a two", DiceNumber::TWO, true, false, false, false, true},
        {"token home", DiceNumber::THREE, false, true, false, false, true},
        {"plain move", DiceNumber::THREE, false, false, false, false, false},
        {"six without a movable token", DiceNumber::SIX, false, false, true, false, false},
        {"last token home", DiceNumber::FOUR, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        BuildScene(4);
        manager->currentPlayer = &Seat(1);
        if (c.allHome) Place({{1, 0, 57}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}});
        Seat(1).diceResult = c.die;
        Seat(1).OnTurnCompleted(c.killed, c.pass, c.notAvailable);
        Advance(0.5);
        EXPECT_EQ(manager->currentPlayer, c.playsAgain ? &Seat(1) : &Seat(2));
        EXPECT_EQ(Seat(1).isPass, c.allHome);
    }
}

TEST_F(TurnTest, SeatWithNothingMovablePassesTheTurnAtOnce) {
    BuildScene(4);
    Place({{1, 0, 55}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}});
    manager->currentPlayer = &Seat(1);
    Seat(1).OnDiceNumberFound(DiceNumber::FOUR);
    Advance(0.5);
    EXPECT_EQ(manager->currentPlayer, &Seat(2));
    EXPECT_EQ(Token(1, 0).currentPos, 55);
}

TEST_F(TurnTest, LocalSixWithAllTokensInTheYardMovesTheFirstOutWithoutATap) {
    BuildScene(4);
    manager->currentPlayer = &Seat(0);
    Seat(0).OnDiceNumberFound(DiceNumber::SIX);
    Advance(1.0);
    EXPECT_EQ(Token(0, 0).currentPos, 1);
    for (int t = 1; t < 4; ++t) EXPECT_EQ(Token(0, t).currentPos, 0);
    Advance(0.5);
    EXPECT_EQ(manager->currentPlayer, &Seat(0));  // a six rolls again
}

TEST_F(TurnTest, LocalChoiceBetweenTwoSquaresWaitsForATap) {
    BuildScene(4);
    Place({{0, 0, 10}, {0, 1, 20}});
    manager->currentPlayer = &Seat(0);
    Seat(0).OnDiceNumberFound(DiceNumber::THREE);
    Advance(3.0);
    EXPECT_TRUE(Token(0, 0).IsActive());
    EXPECT_TRUE(Token(0, 1).IsActive());
    EXPECT_EQ(Token(0, 0).currentPos, 10);
    EXPECT_EQ(Token(0, 1).currentPos, 20);
}

// A die result that comes while one of the seat's tokens walks back is weighed once the tokens
// rest: the turn completes and the walking token is never started forward.
TEST_F(TurnTest, DieResultDuringAWalkBackWaitsForRestAndStillEndsTheTurn) {
    // waitsForTap: the local player has a real choice once the tokens rest.
    struct Case { int seat; DiceNumber die; bool waitsForTap; };
    const Case cases[] = {
        {1, DiceNumber::SIX, false}, {1, DiceNumber::TWO, false}, {0, DiceNumber::TWO, false}, {0, DiceNumber::SIX, true}};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        BuildScene(4);
        Place({{c.seat, 0, 40}, {c.seat, 1, 5}});
        manager->currentPlayer = &Seat(c.seat);
        Token(c.seat, 0).OnGotKilled();
        Advance(0.1);
        Seat(c.seat).OnDiceNumberFound(c.die);
        EXPECT_TRUE(Seat(c.seat).IsEvaluationPending());
        EXPECT_FALSE(Token(c.seat, 0).isMovingToken);
        for (int t = 0; t < 4; ++t) EXPECT_FALSE(Token(c.seat, t).IsActive());
        ASSERT_TRUE(host->PumpUntil([&] { return !Token(c.seat, 0).IsTokenMoving(); }, 3.0));
        ASSERT_TRUE(host->PumpUntil([&] { return !Seat(c.seat).IsEvaluationPending(); }, 0.5));
        if (c.waitsForTap) {
            EXPECT_EQ(Token(c.seat, 0).currentPos, 0);
            EXPECT_TRUE(Token(c.seat, 0).IsActive());
            EXPECT_TRUE(Token(c.seat, 1).IsActive());
            continue;
        }
        // The seat moved or passed; either way a next turn starts.
        const int turnsBefore = manager->stats.turns;
        ASSERT_TRUE(host->PumpUntil([&] { return manager->stats.turns > turnsBefore; }, 6.0)) << "seat " << c.seat;
    }
}

}  // namespace
}  // namespace zentari
