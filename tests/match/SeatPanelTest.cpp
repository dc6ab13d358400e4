// What a seat panel shows in a practice match, and how its die looks before and after a roll.
#include <algorithm>

#include "MatchFixture.h"
#include "platform/Node.h"

namespace zentari {
namespace {

class SeatPanelTest : public MatchFixture {
protected:
    DiceScript& Die(int s) { return *Seat(s).dice; }
    bool ShowsAFace(int s) {
        DiceScript& die = Die(s);
        const std::string& shown = die.dice->picture->CurrentPath();
        for (int face = 0; face < 6; ++face)
            if (shown == die.GetDiceSprite(face)) return true;
        return false;
    }
};

// There is no turn timer and nobody loses lives against the computer.
TEST_F(SeatPanelTest, PracticePanelsShowNeitherLivesNorATimer) {
    BuildScene(4);
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        Node* panel = Seat(s).playerUI;
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->Find("Life_Container")->ActiveSelf());
        EXPECT_FALSE(panel->Find("Timer")->ActiveSelf());
        EXPECT_TRUE(panel->Find("UserName")->ActiveSelf());
    }
}

// Before the roll the die shows no value (the last turn's face read as a roll already made);
// the rolled face stays until the seat's next turn.
TEST_F(SeatPanelTest, DieShowsNoFaceUntilItIsRolled) {
    BuildScene(2);
    BeginTurn(0);
    Place({{0, 0, 10}, {0, 1, 20}});  // a choice, so the turn waits for a tap after the roll
    Seat(0).OnTurnStarted();
    EXPECT_TRUE(Die(0).IsDiceRollAvailable());
    EXPECT_FALSE(ShowsAFace(0));
    Die(0).OnClickOnDice(false, false, DiceNumber::ONE);
    Advance(1.0);
    EXPECT_FALSE(Die(0).IsDiceRollAvailable());
    EXPECT_TRUE(ShowsAFace(0));
    EXPECT_EQ(Die(0).dice->picture->CurrentPath(), Die(0).GetDiceSprite(static_cast<int>(Seat(0).diceResult)));
    Seat(0).OnTurnStarted();
    EXPECT_FALSE(ShowsAFace(0));
}

}  // namespace
}  // namespace zentari
