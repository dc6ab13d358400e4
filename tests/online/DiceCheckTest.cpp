// The dice check inside an online match: the seed goes out once when the commitment arrives, the
// reveal is checked when the match ends, the result screen says what came of it (and, for every
// match, how often each face came up), and a failure leaves its evidence in the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OnlineMatchFixture.h"
#include "screens/WinningScreenManager.h"
#include "online/DiceProof.h"
#include "platform/Config.h"
#include "platform/Files.h"
#include "platform/Json.h"

namespace zentari {
namespace {

// Fixed, so the commitment and the face for a given turn and set of client seeds are the same in
// every run.
const std::string kServerSeed = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

// Plays the server's side: it computes the faces from the server seed with DiceProof itself, so an
// unedited match passes the client's check.
class DiceCheckTest : public OnlineMatchFixture {
protected:
    void SetUp() override {
        OnlineMatchFixture::SetUp();
        // Evidence files go to the data folder, so it is set to the fixture's folder for the
        // length of the test.
        Config::SetDataDir(folder_);
    }
    void TearDown() override {
        // The setting is static and would otherwise carry over into the next test.
        Config::SetDataDir("");
        OnlineMatchFixture::TearDown();
    }

    // A list where `holder` has the turn with `face`; entry 0 carries what dice holds.
    void Send(const std::string& holder, int face, const JsonValue& dice, bool u2Wins = false) {
        JsonValue list = *ParseJson(List({Entry({.id = "u1", .isturn = holder == "u1", .dice = holder == "u1" ? face : 0}),
                                          Entry({.id = "u2", .isturn = holder == "u2", .dice = holder == "u2" ? face : 0,
                                                 .isWin = u2Wins ? 1 : 0})}));
        // This is u1's entry, so the dice fields travel there even when u2 holds the turn.
        for (const auto& [key, value] : dice.items()) list[0][0][key] = value;
        Server("playerObject", list.dump());
        host.Advance(0.3);
    }
    // Collects all diceSeed messages sent so far. One that doesn't parse still counts, as a null
    // value, so the size is the true number of sends.
    std::vector<JsonValue> Seeds() const {
        std::vector<JsonValue> out;
        for (const EmitRecord& e : hub.emits)
            if (e.event == "diceSeed") out.push_back(ParseJson(e.json).value_or(JsonValue()));
        return out;
    }
    // Plays three turns (u2, u2, u2) and ends with u2 winning; reveal edits the honest reveal.
    void PlayMatch(const std::function<void(JsonValue&)>& cheat = {}) {
        Open(2);
        const std::string commit = DiceProof::Commitment(kServerSeed);
        // Turn 1 is rolled without a client seed, because the client sends its own only once this
        // commitment reaches it.
        Send("u2", DiceProof::Face(kServerSeed, {}, 1), {{"diceCommit", commit}, {"diceTurn", 1}});
        ASSERT_EQ(Seeds().size(), 1u);
        mySeed = Seeds()[0].value("seed", "");
        // From turn 2 on the face depends on the client's seed too, which is why the reveal gives
        // 2 as fromTurn.
        Send("u2", DiceProof::Face(kServerSeed, {mySeed}, 2), {{"diceCommit", commit}, {"diceTurn", 2}});
        JsonValue reveal = {{"serverSeed", kServerSeed},
                            {"seeds", JsonValue::array({{{"userId", "u1"}, {"seed", mySeed}, {"fromTurn", 2}}})}};
        // The edit comes after the faces of turns 1 and 2 were sent, so only the reveal changes,
        // not the rolls it is checked against.
        if (cheat) cheat(reveal);
        Send("u2", DiceProof::Face(kServerSeed, {mySeed}, 3),
             {{"diceCommit", commit}, {"diceTurn", 3}, {"diceReveal", reveal}}, /*u2Wins=*/true);
        host.Advance(2.5);
    }
    Node* Result() const { return InGameUiManager::instance->GetScreen(InGameScreens::WinnerScreen); }
    // Gives "<hidden>" when the screen or node is missing, has no text, or sits under an inactive
    // parent, so one comparison covers every way of not being shown.
    std::string ResultText(const char* path) const {
        Node* n = Result() ? Result()->Find(path) : nullptr;
        return n && n->text && n->ActiveInHierarchy() ? n->text->content : "<hidden>";
    }

    // The seed the client sent, kept by PlayMatch to compute later faces and to compare with the
    // evidence.
    std::string mySeed;
};

TEST_F(DiceCheckTest, TheSeedGoesOutOnceAndAnHonestMatchIsVerified) {
    PlayMatch();
    const std::vector<JsonValue> seeds = Seeds();
    ASSERT_EQ(seeds.size(), 1u);
    EXPECT_EQ(seeds[0].value("userId", ""), "u1");
    EXPECT_EQ(seeds[0].value("tableId", ""), "T1");
    EXPECT_TRUE(DiceProof::IsHex(mySeed, DiceProof::CLIENT_SEED_BYTES)) << mySeed;
    EXPECT_EQ(handlers->dice.state(), DiceProof::State::Verified) << handlers->dice.failure();
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(ResultText("Panel/Proof/Title"), "Dice verified");
    EXPECT_EQ(ResultText("Panel/Proof/Line"), WinningScreenManager::DICE_VERIFIED_LINE);
    EXPECT_FALSE(std::filesystem::exists(DataFilePath("dice/T1.json")));
}

TEST_F(DiceCheckTest, AFailedCheckSaysSoAndKeepsTheEvidence) {
    // Still 64 hex digits, so the reveal is well formed and fails on the commitment, as the
    // message below expects.
    PlayMatch([](JsonValue& reveal) { reveal["serverSeed"] = std::string(64, '5'); });
    EXPECT_EQ(handlers->dice.state(), DiceProof::State::Failed);
    EXPECT_EQ(ResultText("Panel/Proof/Title"), "Dice check failed");
    EXPECT_NE(ResultText("Panel/Proof/Line").find("does not match the commitment"), std::string::npos)
        << ResultText("Panel/Proof/Line");
    std::ifstream in(DataFilePath("dice/T1.json"));
    std::stringstream text;
    text << in.rdbuf();
    const auto evidence = ParseJson(text.str());
    ASSERT_TRUE(evidence) << "no evidence file";
    EXPECT_EQ((*evidence)["commitment"], DiceProof::Commitment(kServerSeed));
    EXPECT_EQ((*evidence)["ownSeed"], mySeed);
    // The evidence holds the reveal as it was received, with the altered seed, next to the
    // commitment given at the start.
    EXPECT_EQ((*evidence)["reveal"]["serverSeed"], std::string(64, '5'));
    // One value for each of the three turns played.
    EXPECT_EQ((*evidence)["values"].size(), 3u);
}

// The empty object adds no dice fields to the lists, so no commitment arrives and nothing prompts
// the client to send a seed.
TEST_F(DiceCheckTest, AServerWithoutTheFeatureGetsNoSeedAndTheScreenSaysNothingOfIt) {
    Open(2);
    Send("u2", 4, JsonValue::object());
    Send("u2", 2, JsonValue::object(), /*u2Wins=*/true);
    host.Advance(2.5);
    EXPECT_TRUE(Seeds().empty());
    EXPECT_EQ(handlers->dice.state(), DiceProof::State::Off);
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(ResultText("Panel/Proof/Title"), "<hidden>");
    EXPECT_EQ(ResultText("Panel/Dice/Title"), "Dice rolled");  // the tally shows for every match
}

// Each roll arrives twice, in the player list and as a diceResult, but counts once. The closing
// list carries a 2 without a diceResult, and the tally for 2 stays 0.
TEST_F(DiceCheckTest, TheTallyCountsEveryRollOfEachSeat) {
    Open(2);
    for (int face : {4, 4, 6}) {
        Send("u2", face, JsonValue::object());
        Server("diceResult", R"([{"userId":"u2","diceNumber":)" + std::to_string(face) + R"(,"tableId":"T1"}])");
        host.Advance(1.5);
    }
    Send("u2", 2, JsonValue::object(), /*u2Wins=*/true);
    host.Advance(2.5);
    ASSERT_NE(Result(), nullptr);
    EXPECT_EQ(ResultText("Panel/Dice/Rows/1/Name"), "Nu2");
    // Index k stands for face k + 1: two fours at index 3 and one six at index 5.
    const int expected[6] = {0, 0, 0, 2, 0, 1};
    float tallest = 0, fours = 0;
    for (int k = 0; k < 6; ++k) {
        const std::string at = "Panel/Dice/Rows/1/Counts/" + std::to_string(k);
        EXPECT_EQ(ResultText(at.c_str()), std::to_string(expected[k])) << "face " << k + 1;
        const float height = Result()->Find("Panel/Dice/Rows/1/Bars/" + std::to_string(k))->size.y;
        tallest = std::max(tallest, height);
        if (k == 3) fours = height;
    }
    // The bars follow the counts, so the face rolled twice must have the tallest one.
    EXPECT_EQ(fours, tallest);
    EXPECT_EQ(ResultText("Panel/Dice/Rows/0/Counts/3"), "0");  // u1 never rolled
}

}  // namespace
}  // namespace zentari
