#include "MatchFixture.h"
#include "platform/Node.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class MovementTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        BuildScene(4);
        // No turn follows a move here: only the move itself is under test.
        manager->isGameEnded = true;
    }
    // The seat rolls `die` and moves the token as a computer seat or the server's move does.
    void Move(int seat, int token, DiceNumber die) {
        RollFor(seat, die);
        Token(seat, token).OnClickOnToken(true);
    }
};

struct LandingCase {
    const char* name;
    std::vector<Placement> board;
    int seat, token;
    DiceNumber die;
    int endPos;
    std::vector<Placement> expectedAfter;  // positions after the walks and walks back are done
    int captures;
};

const LandingCase kLandingCases[] = {
    {"six opens one step", {}, 0, 0, DiceNumber::SIX, 1, {}, 0},
    {"five from 52 reaches home", {{0, 0, 52}}, 0, 0, DiceNumber::FIVE, 57, {}, 0},
    {"six from 51 reaches home", {{0, 0, 51}}, 0, 0, DiceNumber::SIX, 57, {}, 0},
    // Seat 0 from 2 by 3 lands on global 5; seats 1 and 2 have tokens there.
    {"two seats captured at once", {{0, 0, 2}, {1, 0, 44}, {2, 1, 31}}, 0, 0, DiceNumber::THREE, 5,
     {{1, 0, 0}, {2, 1, 0}}, 1},
    // Global 14 is seat 1's start square: a stop point.
    {"no capture on a stop point", {{0, 0, 10}, {1, 0, 1}}, 0, 0, DiceNumber::FOUR, 14, {{1, 0, 1}}, 0},
    {"own token stays", {{0, 0, 10}, {0, 1, 12}}, 0, 0, DiceNumber::TWO, 12, {{0, 1, 12}}, 0},
    {"home lane is safe", {{0, 0, 50}, {1, 0, 40}}, 0, 0, DiceNumber::THREE, 53, {{1, 0, 40}}, 0},
};

class LandingRulesTest : public MovementTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(LandingRulesTest, TokenEndsWhereTheRulesSayAndCapturesWhatTheySay) {
    const LandingCase& c = GetParam();
    Place(c.board);
    Move(c.seat, c.token, c.die);
    Advance(6.0);
    EXPECT_EQ(Token(c.seat, c.token).currentPos, c.endPos);
    EXPECT_FALSE(Token(c.seat, c.token).IsTokenMoving());
    for (const Placement& p : c.expectedAfter) EXPECT_EQ(Token(p.seat, p.token).currentPos, p.pos);
    EXPECT_EQ(manager->stats.captures, c.captures);
}

INSTANTIATE_TEST_SUITE_P(Landing, LandingRulesTest, ::testing::ValuesIn(kLandingCases), CaseName());

TEST_F(MovementTest, CapturedTokenWalksBackAfterTheCaptureAnimationToItsYard) {
    // Seat 1's token at its route 10 is global 23; seat 0 lands there from 20 with a three.
    Place({{0, 0, 20}, {1, 0, 10}});
    Move(0, 0, DiceNumber::THREE);
    TokenScript& victim = Token(1, 0);
    ASSERT_TRUE(host->PumpUntil([&] { return victim.isMovingTokenToHome; }, 2.0));
    const double capturedAt = host->Loop().Time();
    ASSERT_TRUE(host->PumpUntil([&] { return victim.currentPos < 10; }, 3.0));
    EXPECT_NEAR(host->Loop().Time() - capturedAt, 1.1, 0.1);
    EXPECT_EQ(victim.currentPos, 9);
    ASSERT_TRUE(host->PumpUntil([&] { return !victim.IsTokenMoving(); }, 2.0));
    EXPECT_EQ(victim.currentPos, 0);
    EXPECT_EQ(victim.Getlayer(), 10);
    EXPECT_EQ(victim.GetNode().WorldPosition(), victim.initialPos);
    EXPECT_EQ(host->Sounds().CountOf("TokenKill"), 1u);
}

TEST_F(MovementTest, TokenWalkingBackIsNeitherMovedNorCapturedAgain) {
    Place({{0, 0, 20}, {1, 0, 30}});
    WalkBack(1, 0);  // walking back from 30
    Advance(0.2);
    Move(1, 0, DiceNumber::SIX);
    EXPECT_FALSE(Token(1, 0).isMovingToken);
    ASSERT_TRUE(host->PumpUntil([&] { return !Token(1, 0).IsTokenMoving(); }, 4.0));
    EXPECT_EQ(Token(1, 0).currentPos, 0);
    EXPECT_EQ(host->Sounds().CountOf("TokenKill"), 1u);
}

TEST_F(MovementTest, CapturedTokenWaitingForItsWalkBackIsNotCapturedTwice) {
    // Seat 1's token at route 10 (global 23) has just been captured: the engine has it in the yard,
    // the scene still shows it there while it waits for its walk back.
    Place({{0, 0, 20}, {1, 0, 10}});
    Engine().Place(1, 0, 0);
    Token(1, 0).isMovingTokenToHome = true;
    Move(0, 0, DiceNumber::THREE);
    Advance(2.0);
    EXPECT_EQ(Token(0, 0).currentPos, 23);
    EXPECT_EQ(manager->stats.captures, 0);
    EXPECT_EQ(host->Sounds().CountOf("TokenKill"), 0u);
}

TEST_F(MovementTest, TouchMovesOnlyAHighlightedTokenOfTheLocalPlayer) {
    Place({{0, 0, 10}, {1, 0, 10}});
    RollFor(0, DiceNumber::TWO);
    Token(0, 0).OnClickOnToken(false);  // not highlighted
    Token(1, 0).OnClickOnToken(false);  // not the local player's
    Advance(1.0);
    EXPECT_EQ(Token(0, 0).currentPos, 10);
    EXPECT_EQ(Token(1, 0).currentPos, 10);
    Seat(0).ToggleMovableToken(true);
    ASSERT_TRUE(Token(0, 0).IsActive());
    host->TapNode(Token(0, 0).GetNode());  // through the board's tap handler
    Advance(1.5);
    EXPECT_EQ(Token(0, 0).currentPos, 12);
}

}  // namespace
}  // namespace zentari
