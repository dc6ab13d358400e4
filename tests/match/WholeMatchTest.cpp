#include <algorithm>
#include <set>

#include "MatchFixture.h"
#include "match/MatchAutoPlayer.h"
#include "platform/Json.h"
#include "platform/Node.h"

namespace zentari {
namespace {

class WholeMatchTest : public MatchFixture {};

TEST_F(WholeMatchTest, FourSeatMatchPlaysToTheResultAndStoresTheLearnedTable) {
    prefs->DeleteKey("AI_Data");
    BuildScene(4, BoardColors::RED, /*autoStart=*/true);
    scene->Root()->AddComponent<MatchAutoPlayer>(7);
    ASSERT_TRUE(host->PumpUntil([&] { return manager->IsResultShown(); }, 3 * 3600.0)) << "match did not end";
    const MatchDetails& match = manager->Match();
    EXPECT_EQ(match.winnersList.size(), 3u);
    EXPECT_EQ(std::set<std::string>(match.winnersList.begin(), match.winnersList.end()).size(), 3u);
    EXPECT_TRUE(manager->isGameEnded);
    int finished = 0;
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
    const ActionParameters learned = ai->actionParameters;
    EXPECT_NE(learned, ActionParameters::Default());
    manager->LoadMainMenu();
    host->AdvanceFrames(3);
    EXPECT_EQ(prefs->GetString("AI_Data"), ToJson(learned));
    EXPECT_NE(prefs->GetString("AI_Data"), before);
}

}  // namespace
}  // namespace zentari
