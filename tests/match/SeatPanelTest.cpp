// What a seat panel shows in a practice match, and how its die looks before and after a roll.
#include <algorithm>

#include "MatchFixture.h"
#include "platform/ImageCodec.h"
#include "platform/Node.h"
#include "support/Contrast.h"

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

// The name reads on every seat colour's panel (4.5:1 wherever the name sits) and the lives stand
// out on it (3:1: the hearts' dark or white rim).
TEST_F(SeatPanelTest, NameAndLivesReadOnEverySeatColour) {
    BuildScene(4);
    const ImagePtr heart = DecodeImageFile(host->AssetsFolder() + "/art/Seat/LifeFilled.png");
    ASSERT_TRUE(heart);
    Color darkest{1, 1, 1, 1}, lightest{0, 0, 0, 1};
    for (int y = 0; y < heart->height; ++y) {
        for (int x = 0; x < heart->width; ++x) {
            if (heart->rgba[(static_cast<size_t>(y) * heart->width + x) * 4 + 3] < 250) continue;
            const Color c = PixelAt(*heart, x, y);
            if (RelativeLuminance(c) < RelativeLuminance(darkest)) darkest = c;
            if (RelativeLuminance(c) > RelativeLuminance(lightest)) lightest = c;
        }
    }
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(static_cast<int>(Seat(s).color));
        const ImagePtr panel = DecodeImageFile(host->AssetsFolder() + "/" + manager->GetPlayerProfileBg(Seat(s).color));
        ASSERT_TRUE(panel);
        ASSERT_TRUE(Seat(s).playerName && Seat(s).playerName->text);
        const Color name = Seat(s).playerName->text->color;
        double worstName = 21, worstHeart = 21;
        // The panel's face between its highlight and its lower rim, where the name and lives are.
        for (int y = panel->height * 3 / 10; y <= panel->height * 7 / 10; y += 4) {
            for (int x = panel->width / 4; x <= panel->width * 9 / 10; x += 8) {
                const Color under = PixelAt(*panel, x, y);
                worstName = std::min(worstName, ContrastRatio(name, under));
                worstHeart = std::min(worstHeart, std::max(ContrastRatio(darkest, under), ContrastRatio(lightest, under)));
            }
        }
        EXPECT_GE(worstName, 4.5);
        EXPECT_GE(worstHeart, 3.0);
    }
}

}  // namespace
}  // namespace zentari
