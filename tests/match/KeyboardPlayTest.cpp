// Keyboard play on the headless host: Space or Enter roll the player's die as a tap does; with
// tokens highlighted, 1 to 4 move the first to fourth of them (each shows its number), and the
// arrows step the ring that Space or Enter then moves; keys do nothing for a seat that is not the
// player's.
#include "match/KeyboardPlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchFixture.h"
#include "support/CaseName.h"
#include "platform/Input.h"
#include "platform/Node.h"

namespace zentari {
namespace {

class KeyboardPlayTest : public MatchFixture {
protected:
    // Seat 0 (the player) to choose among tokens on 10, 20 and 30 with a three.
    void ChoiceOfThree() {
        BuildScene(4);
        Place({{0, 0, 10}, {0, 1, 20}, {0, 2, 30}});
        Rolled(0, DiceNumber::THREE);
        Advance(3.0);
        ASSERT_TRUE(Token(0, 0).IsActive() && Token(0, 1).IsActive() && Token(0, 2).IsActive());
    }
    // Which of seat 0's tokens left its square (-1 for none).
    int Moved() {
        const int start[] = {10, 20, 30, 0};
        for (int t = 0; t < 4; ++t)
            if (Token(0, t).currentPos != start[t]) return t;
        return -1;
    }
    Node* Ring(int t) { return Token(0, t).tokenSprite->Find(KeyboardPlay::RING_NAME); }
};

struct KeysCase {
    const char* name;
    std::vector<Key> keys;
    int moved;
};

const KeysCase kKeysCases[] = {
    {"2 moves the second", {Key::Number2}, 1},
    {"4 with three highlighted does nothing", {Key::Number4}, -1},
    {"Enter moves the ringed first", {Key::Enter}, 0},
    {"right then Enter", {Key::Right, Key::Enter}, 1},
    {"left wraps to the last", {Key::Left, Key::Space}, 2},
    {"down, down, up, Space", {Key::Down, Key::Down, Key::Up, Key::Space}, 1},
    {"arrows alone move nothing", {Key::Right, Key::Right}, -1},
};

class KeyChoiceTest : public KeyboardPlayTest, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(KeyChoiceTest, NumbersAndArrowsChooseAmongTheHighlightedTokens) {
    const KeysCase& c = GetParam();
    ChoiceOfThree();
    for (Key key : c.keys) host->PressKey(key);
    Advance(2.0);
    EXPECT_EQ(Moved(), c.moved);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoiceTest, ::testing::ValuesIn(kKeysCases), CaseName());

TEST_F(KeyboardPlayTest, TheRingAndKeyNumbersShowForKeyboardPlayersOnly) {
    ChoiceOfThree();
    EXPECT_TRUE(Ring(0) == nullptr || !Ring(0)->ActiveSelf()) << "no ring before a key is used";
    host->PressKey(Key::Right);
    host->StepFrame();
    ASSERT_NE(Ring(1), nullptr);
    EXPECT_TRUE(Ring(1)->ActiveSelf());
    EXPECT_TRUE(Ring(0) == nullptr || !Ring(0)->ActiveSelf());
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE("token " + std::to_string(t));
        Node* badge = Token(0, t).tokenSprite->Find(KeyboardPlay::NUMBER_NAME);
        if (t == 3) {
            EXPECT_TRUE(badge == nullptr || !badge->ActiveSelf()) << "not highlighted: no key number";
        } else {
            ASSERT_TRUE(badge && badge->text);
            EXPECT_TRUE(badge->ActiveSelf());
            EXPECT_EQ(badge->text->content, std::to_string(t + 1)) << "the key that moves it";
        }
    }
    host->Tap(0, 0);
    host->StepFrame();
    EXPECT_FALSE(Ring(1)->ActiveSelf()) << "a tap hides it";
}

TEST_F(KeyboardPlayTest, SpaceOrEnterRollsOnlyThePlayersOwnDie) {
    for (Key key : {Key::Space, Key::Enter}) {
        SCOPED_TRACE(key == Key::Space ? "Space" : "Enter");
        BuildScene(4);
        manager->currentPlayer = &Seat(1);
        Seat(1).dice->ToggleDice(true, true);  // a computer's die shown, not the player's turn
        host->PressKey(key);
        EXPECT_TRUE(Seat(1).dice->isDiceRollAvailable) << "the computer's die is not the player's to roll";
        BeginTurn(0);
        Seat(0).OnTurnStarted();
        ASSERT_TRUE(Seat(0).dice->isDiceRollAvailable);
        host->PressKey(key);
        EXPECT_FALSE(Seat(0).dice->isDiceRollAvailable) << "rolled";
        scene.reset();
        Advance(0.1);
    }
}

}  // namespace
}  // namespace zentari
