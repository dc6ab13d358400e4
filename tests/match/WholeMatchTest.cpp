/*
 * Plays complete matches with automatic taps and checks how they end. One test follows a four-seat
 * match to its result and on to the main menu, where the learned table is stored. The seeded test
 * records the moves of a scene match through its event callback, replays the match on an engine
 * without a scene, and compares moves, finishing order and learned table. Both delete the stored
 * table first, so that learning starts from the defaults.
 */
#include <algorithm>
#include <set>

#include "MatchFixture.h"
#include "match/MatchAutoPlayer.h"
#include "match/MatchEngine.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class WholeMatchTest : public MatchFixture {};

TEST_F(WholeMatchTest, FourSeatMatchPlaysToTheResultAndStoresTheLearnedTable) {
    prefs->DeleteKey("AI_Data");
    BuildScene(4, BoardColors::RED, /*autoStart=*/true);
    scene->Root()->AddComponent<MatchAutoPlayer>(7);
    // The limit is in seconds of host time, so 3 * 3600.0 allows three hours of play before the
    // test gives up.
    ASSERT_TRUE(host->PumpUntil([&] { return manager->IsResultShown(); }, 3 * 3600.0)) << "match did not end";
    const MatchDetails& match = manager->Match();
    // With four seats the match is over once three have finished, so the last seat is not listed.
    // The set rules out the same id being listed twice.
    EXPECT_EQ(match.winnersList.size(), 3u);
    EXPECT_EQ(std::set<std::string>(match.winnersList.begin(), match.winnersList.end()).size(), 3u);
    EXPECT_TRUE(manager->isGameEnded);
    int finished = 0;
    // The conditional covers the whole `&&`, so an empty seat slot adds 0 and is not dereferenced.
    for (PlayerScript* seat : manager->playersScript) finished += seat && seat->IsWon() ? 1 : 0;
    EXPECT_EQ(finished, 3);
    for (const std::string& id : match.winnersList) {
        PlayerScript* seat = manager->GetPlayerObject(id);
        ASSERT_NE(seat, nullptr);
        for (TokenScript* t : seat->tokens) EXPECT_EQ(t->currentPos, 57);
    }
    EXPECT_GT(manager->stats.turns, 20);
    // Leaving stores the learned table.
    const std::string before = prefs->GetString("AI_Data");
    // Copied before leaving the scene, so the comparison with the stored text does not need the
    // scene's table afterwards.
    const ActionParameters learned = ai->actionParameters;
    EXPECT_NE(learned, ActionParameters::Default());
    manager->LoadMainMenu();
    host->AdvanceFrames(3);
    EXPECT_EQ(prefs->GetString("AI_Data"), ToJson(learned));
    EXPECT_NE(prefs->GetString("AI_Data"), before);
}

// A seeded practice match makes the same moves to the same finishing order in the scene, with every
// animation, as on the bare engine with no scene; between turns the drawn tokens stand where the
// engine's board has them.
struct SeededCase {
    const char* name;
    int players;
    BoardColors color;
    uint64_t seed;
};

class SeededMatchTest : public WholeMatchTest, public ::testing::WithParamInterface<SeededCase> {};

TEST_P(SeededMatchTest, SeededSceneMatchPlaysTheMovesOfTheBareEngine) {
    const SeededCase& c = GetParam();
    // Seat 0 moving its token 2 from 10 to 13 becomes "0:2 10>13", so a mismatch between the two
    // lists reads easily.
    auto describe = [](const MatchEvent& e) {
        return std::to_string(e.seat) + ":" + std::to_string(e.token) + " " + std::to_string(e.from) + ">" +
               std::to_string(e.to);
    };
    prefs->DeleteKey("AI_Data");
    BuildScene(c.players, c.color, /*autoStart=*/true);
    // The bare engine below is given this same seed, which is what makes the two matches
    // comparable.
    manager->matchSeed = c.seed;
    std::vector<std::string> sceneMoves;
    bool decided = false;
    ActionParameters learnedAtDecision;
    manager->onMatchEvent = [&](const MatchEvent& e) {
        // Moves made after the decision are dropped, since the bare match stops there and has no
        // counterpart for them.
        if (decided) return;
        if (e.kind == MatchEvent::Kind::TokenMoved) sceneMoves.push_back(describe(e));
        if (e.kind == MatchEvent::Kind::MatchEnded) {
            decided = true;
            learnedAtDecision = ai->actionParameters;  // the scene plays on for 2 s afterwards
        }
    };
    scene->Root()->AddComponent<MatchAutoPlayer>(MatchAutoPlayer::ChoiceSeed(c.seed));
    int restingChecks = 0, misplaced = 0;
    // Compares only while the engine awaits a roll and no token is moving, because a token in
    // mid-animation need not stand where the board already has it. It returns early when there is
    // no engine.
    auto atRest = [&] {
        MatchEngine* engine = manager->Engine();
        if (decided || !engine || !engine->AwaitingRoll()) return;
        for (PlayerScript* seat : manager->playersScript)
            if (seat && seat->AnyTokenMoving()) return;
        ++restingChecks;
        // Matches with fewer players leave some of the four slots null, and those are skipped.
        for (int s = 0; s < 4; ++s)
            if (PlayerScript* seat = manager->playersScript[static_cast<size_t>(s)])
                for (int t = 0; t < 4; ++t)
                    if (seat->tokens[static_cast<size_t>(t)]->currentPos !=
                        engine->Board().seats[static_cast<size_t>(s)].pos[static_cast<size_t>(t)])
                        ++misplaced;
    };
    ASSERT_TRUE(host->PumpUntil([&] { atRest(); return manager->IsResultShown(); }, 3 * 3600.0));

    // Dice and tap choices draw from separate generators, seeded as in the scene. Sharing one
    // would change the order of draws and so the moves.
    Random random(c.seed), choice(MatchAutoPlayer::ChoiceSeed(c.seed));
    ActionParameters table = ActionParameters::Default();
    MatchEngine bare(random, table);
    bare.SetUpOffline(c.players, c.color, manager->LocalUserId());
    bare.Start();
    std::vector<std::string> bareMoves;
    MatchAutoPlayer::PlayBare(bare, choice, 100000, [&](const MatchEvent& e) {
        if (e.kind == MatchEvent::Kind::TokenMoved) bareMoves.push_back(describe(e));
    });
    ASSERT_TRUE(bare.IsOver());
    // This minimum, like the one on resting checks below, keeps the comparisons from passing on
    // empty or very short data.
    EXPECT_GT(bareMoves.size(), 40u);
    EXPECT_EQ(sceneMoves, bareMoves);
    EXPECT_EQ(manager->Match().winnersList, bare.WinnersList());
    EXPECT_EQ(learnedAtDecision, table);
    EXPECT_GT(restingChecks, 20);
    EXPECT_EQ(misplaced, 0);
}

INSTANTIATE_TEST_SUITE_P(Seats, SeededMatchTest,
                         ::testing::Values(SeededCase{"four seats", 4, BoardColors::GREEN, 11},
                                           SeededCase{"three seats", 3, BoardColors::YELLOW, 3},
                                           SeededCase{"two seats", 2, BoardColors::BLUE, 5}),
                         CaseName());

}  // namespace
}  // namespace zentari
