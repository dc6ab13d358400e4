#include "MatchFixture.h"
#include "match/ActionParameters.h"
#include "platform/Json.h"

#include <algorithm>

namespace zentari {
namespace {

class AIManagerTest : public MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        BuildScene(4);
    }
    size_t Listed(const MovableTokensData& stats, ActionStates state, int seat, int token) {
        return static_cast<size_t>(std::count(stats[state].begin(), stats[state].end(), &Token(seat, token)));
    }
};

// Seat 1 is the computer seat; seat 0's tokens are the opponents. Seat 1's route position p is
// global p + 13; seat 0's route position q is global q.
struct SituationCase {
    const char* name;
    std::vector<Placement> board;
    DiceNumber die;
    ActionStates state;
    int token;         // seat 1 token expected in the situation's list
    size_t entries;    // times it is listed
};

TEST_F(AIManagerTest, NineSituationsAreRecognised) {
    const SituationCase cases[] = {
        {"open", {}, DiceNumber::SIX, ActionStates::Open, 0, 1},
        // 20 -> global 33; opponent at global 39 (route 39 of seat 0) is 6 ahead.
        {"kill", {{1, 0, 20}, {0, 0, 39}}, DiceNumber::SIX, ActionStates::Kill, 0, 1},
        {"pass", {{1, 0, 54}}, DiceNumber::THREE, ActionStates::Pass, 0, 1},
        // 51 -> global 12; opponent at global 8 is 4 behind.
        {"in danger on winning pos", {{1, 0, 51}, {0, 0, 8}}, DiceNumber::TWO, ActionStates::InDangerOnWinningPos, 0, 1},
        {"winning token to safe", {{1, 0, 51}}, DiceNumber::TWO, ActionStates::WinningTokenToSafe, 0, 1},
        {"normal token to safe", {{1, 0, 10}}, DiceNumber::FOUR, ActionStates::NormalTokenToSafe, 0, 1},
        // 20 -> global 33; two opponents 3 and 5 behind (globals 30 and 28).
        {"in danger twice", {{1, 0, 20}, {0, 0, 30}, {0, 1, 28}}, DiceNumber::ONE, ActionStates::InDangerOnNormalPos, 0, 2},
        // opponent 4 ahead (global 37), die 2.
        {"chase", {{1, 0, 20}, {0, 0, 37}}, DiceNumber::TWO, ActionStates::Chase, 0, 1},
        {"movables home lane", {{1, 0, 53}}, DiceNumber::FOUR, ActionStates::Movables, 0, 1},
        // an opponent on a stop point (global 35) is never a target
        // 30 -> global 43; the opponent 5 ahead stands on stop point 48.
        {"no chase of a safe token", {{1, 0, 30}, {0, 0, 48}}, DiceNumber::TWO, ActionStates::Chase, 0, 0},
        // 49 -> global 10 enters the home lane with a three, yet global 13 is three ahead on the track.
        {"kill measured on the track", {{1, 0, 49}, {0, 0, 13}}, DiceNumber::THREE, ActionStates::Kill, 0, 1},
    };
    for (const SituationCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < 4; ++t) Token(s, t).PlaceAt(0);
        Place(c.board);
        const MovableTokensData stats = ai->GetTokenStats(Seat(1), c.die);
        EXPECT_EQ(Listed(stats, c.state, 1, c.token), c.entries);
    }
}

struct ChoiceCase {
    const char* name;
    std::vector<Placement> board;
    DiceNumber die;
    int expectedToken;
};

TEST_F(AIManagerTest, DefaultTableChoices) {
    const ChoiceCase cases[] = {
        {"open before kill", {{1, 1, 20}, {0, 0, 39}}, DiceNumber::SIX, 0},
        {"kill when no yard token", {{1, 0, 20}, {1, 1, 57}, {1, 2, 57}, {1, 3, 57}, {0, 0, 39}}, DiceNumber::SIX, 0},
        {"largest position when nothing is on offer", {{1, 0, 10}, {1, 1, 30}, {1, 2, 57}, {1, 3, 57}}, DiceNumber::THREE, 1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s = 0; s < 4; ++s)
            for (int t = 0; t < 4; ++t) Token(s, t).PlaceAt(0);
        Place(c.board);
        for (int trial = 0; trial < 50; ++trial) {
            const MovableTokensData stats = ai->GetTokenStats(Seat(1), c.die);
            TokenScript* chosen = ai->GetBestTokenToMove(stats, Seat(1), c.die);
            ASSERT_NE(chosen, nullptr);
            if (std::string(c.name) == "open before kill") EXPECT_EQ(chosen->currentPos, 0);
            else EXPECT_EQ(chosen, &Token(1, c.expectedToken));
        }
    }
}

TEST_F(AIManagerTest, HalfChanceSituationIsTakenAboutFiftyOnePercent) {
    // Tokens at 10 (to stop point 14 with a four) and 30: safe-making is taken 51 %, else 30 moves.
    Place({{1, 0, 10}, {1, 1, 30}, {1, 2, 57}, {1, 3, 57}});
    int safe = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; ++i) {
        const MovableTokensData stats = ai->GetTokenStats(Seat(1), DiceNumber::FOUR);
        if (ai->GetBestTokenToMove(stats, Seat(1), DiceNumber::FOUR) == &Token(1, 0)) ++safe;
    }
    EXPECT_NEAR(safe / double(trials), 0.51, 0.03);
}

TEST_F(AIManagerTest, LearningCountsChoiceAndOffer) {
    // The player (seat 0) could kill with token 0 or move token 1, and moves token 1.
    Place({{0, 0, 21}, {0, 1, 5}, {1, 0, 10}});  // seat 1 route 10 = global 23, 2 ahead of 21
    const MovableTokensData stats = ai->GetTokenStats(Seat(0), DiceNumber::TWO);
    ASSERT_EQ(stats[ActionStates::Kill].size(), 1u);
    ai->LearnPlayerAction(stats, Token(0, 1));
    EXPECT_EQ(ai->actionParameters[ActionStates::Kill], (std::array<int, 2>{10, 11}));
    EXPECT_EQ(ai->actionParameters[ActionStates::Movables], (std::array<int, 2>{6, 11}));
    EXPECT_EQ(ai->actionParameters[ActionStates::Open], (std::array<int, 2>{10, 10}));
}

TEST_F(AIManagerTest, TableIsStoredFlatAndReadsBackCellByCell) {
    EXPECT_EQ(prefs->GetString("AI_Data"), "{\"actions\":[10,10,10,10,10,10,8,10,8,10,5,10,1,10,7,10,5,10]}");
    ai->actionParameters.actions[3] = {4, 17};
    ai->WriteActionParametrs();
    AIManager other;  // a later match reads the stored table
    EXPECT_EQ(other.actionParameters, ai->actionParameters);
}

TEST_F(AIManagerTest, UnreadableOrShortTableFallsBackToTheDefaultStoredAtOnce) {
    const char* stored[] = {"not json", "{\"actions\":[1,2,3]}", "{}", "[1,2]", "{\"actions\":[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,\"x\"]}"};
    for (const char* text : stored) {
        SCOPED_TRACE(text);
        prefs->SetString("AI_Data", text);
        AIManager reader;
        EXPECT_EQ(reader.actionParameters, ActionParameters::Default());
        EXPECT_EQ(prefs->GetString("AI_Data"), ToJson(ActionParameters::Default()));
    }
}

}  // namespace
}  // namespace zentari
