// The dice check: the derivation against the vectors in docs/DICE.md (devserver's tests read the
// same block), and one scripted match checked honestly and with each kind of cheat.
#include "online/DiceProof.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "online/SocketEventReader.h"
#include "platform/Json.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// Cuts the first json block after the test vectors heading out of the document and parses it. A
// missing heading, a missing fence or text that does not parse gives a null value, so callers
// first assert that they hold an object.
JsonValue Vectors() {
    std::ifstream in(std::string(ZENTARI_SOURCE_DIR) + "/docs/DICE.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t section = text.find("## Test vectors");
    // A missing heading makes this search start at npos and fail as well; the check below turns
    // both cases into a null value.
    const size_t open = text.find("```json\n", section);
    // The opening fence with its line break is 8 characters long. Searching from behind it keeps
    // the opening backticks from being taken for the closing ones.
    const size_t close = text.find("```", open + 8);
    if (section == std::string::npos || open == std::string::npos || close == std::string::npos) return {};
    return ParseJson(text.substr(open + 8, close - open - 8)).value_or(JsonValue());
}

// Looks up the hex seed for each name and keeps the order of the names, because the derivation is
// handed the seeds as an ordered list.
std::vector<std::string> Named(const JsonValue& v, const JsonValue& names) {
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(v["clientSeeds"][n.get<std::string>()].get<std::string>());
    return out;
}

TEST(DiceProofTest, DerivationMatchesTheDocumentedVectors) {
    const JsonValue v = Vectors();
    ASSERT_TRUE(v.is_object()) << "docs/DICE.md lacks its vector block";
    const std::string seed = v["serverSeed"];
    EXPECT_EQ(DiceProof::Commitment(seed), v["commitment"].get<std::string>());
    for (const auto& d : v["dice"]) {
        std::vector<int> faces;
        // Turns count from 1, so faces[0] in the vectors belongs to turn 1.
        for (size_t t = 1; t <= d["faces"].size(); ++t)
            faces.push_back(DiceProof::Face(seed, Named(v, d["seeds"]), static_cast<uint32_t>(t)));
        EXPECT_EQ(faces, d["faces"].get<std::vector<int>>()) << d["seeds"].dump();
    }
    // Each of these entries names its own turn, so single turns are checked here rather than a run
    // from turn 1.
    for (const auto& r : v["rejections"])
        EXPECT_EQ(DiceProof::Face(seed, Named(v, r["seeds"]), r["turn"].get<uint32_t>()), r["face"].get<int>())
            << "turn " << r["turn"];
    std::string error;
    // The reveal goes through its text reader, so this also proves that the documented form is
    // accepted.
    const auto reveal = DiceReveal::Read(v["match"]["reveal"].dump(), &error);
    ASSERT_TRUE(reveal) << error;
    const auto expected = v["match"]["faces"].get<std::vector<int>>();
    for (size_t t = 1; t <= expected.size(); ++t) {
        const auto turn = static_cast<uint32_t>(t);
        // SedsForTurn picks the seeds that count in that turn, so a seed that joins later must
        // change the result from its own turn on and not before.
        EXPECT_EQ(DiceProof::Face(reveal->serverSeed, reveal->SeedsForTurn(turn), turn), expected[t - 1]) << "turn " << t;
    }
}

// A die shows 1 to 6, so 0 can stand for a refused input without being mistaken for a roll.
TEST(DiceProofTest, MalformedSeedsGiveNoFace) {
    const std::string seed(64, 'a');
    // Dropping two characters leaves 62 of the 64 hex digits.
    EXPECT_EQ(DiceProof::Face(seed.substr(2), {}, 1), 0);
    // The length is right here; only the upper-case digits make the seed unacceptable.
    EXPECT_EQ(DiceProof::Face(std::string(64, 'A'), {}, 1), 0);
    // A client seed has 32 hex digits, and this one has 30.
    EXPECT_EQ(DiceProof::Face(seed, {std::string(30, '0')}, 1), 0);
    EXPECT_EQ(DiceProof::Commitment("xyz"), "");
}

// The documented match, as this phone sees it: seat u1 (this phone, seed A) and u2 (seed B); the
// commitment comes with turn 1, this phone rolls in turn 1 and its seed counts from turn 2.
struct Script {
    // Written into every list, so a change in the middle of a match has to go through edit.
    std::string commitment;
    std::vector<int> faces;                  // announced for turns 1..n
    // Read at turn - 1 and therefore at least as long as faces.
    std::vector<std::string> holders;        // turn holder per turn
    JsonValue reveal;                        // null: none sent
    std::string ownBytes;                    // what the random source gives
    std::function<void(std::vector<std::string>& lists)> edit;  // last word on the JSON lists
};

// Turns each pair of hex digits into one byte, so "7f" becomes the single byte 127. A lone last
// digit would be dropped.
std::string RawBytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// Writes the server's list for one turn, counted from 1. Only the turn holder carries isturn 1 and
// the announced face; the other player gets 0 for both.
std::string List(const Script& s, size_t turn, bool last) {
    JsonValue list = JsonValue::array();
    for (const char* user : {"u1", "u2"}) {
        const bool holds = s.holders[turn - 1] == user;
        // The user is a C string, so one side of the win test is made a std::string to compare the
        // text and not the pointers. The last list names u1 as the winner.
        list.push_back({{"userId", user}, {"totalLifes", 3}, {"status", "Active"}, {"isturn", holds ? 1 : 0},
                        {"nextturndice", holds ? s.faces[turn - 1] : 0}, {"isWin", last && user == std::string("u1") ? 1 : 0},
                        {"fourToken", JsonValue::array()}, {"isStart", 1}, {"tableId", "T9"}});
    }
    // The dice members go on the first entry only, which is also where the edits below look for
    // them.
    list[0]["diceCommit"] = s.commitment;
    list[0]["diceTurn"] = turn;
    // The reveal travels with the last list; a null one leaves the member out entirely instead of
    // sending null.
    if (last && !s.reveal.is_null()) list[0]["diceReveal"] = s.reveal;
    // The outer array is the event's argument list and its single argument is the player list.
    return JsonValue::array({list}).dump();
}

// Googletest builds a new fixture object for each test, so every match starts with an unused proof
// and an unedited script.
class DiceMatch : public ::testing::Test {
protected:
    void SetUp() override {
        v = Vectors();
        ASSERT_TRUE(v.is_object());
        script.commitment = v["commitment"];
        script.faces = v["match"]["faces"].get<std::vector<int>>();
        // One holder for each of the six documented faces: u1 holds turns 1, 4 and 6.
        script.holders = {"u1", "u2", "u2", "u1", "u2", "u1"};
        script.reveal = v["match"]["reveal"];
        // Seed A as raw bytes: the proof then produces the very seed that the reveal lists for
        // this phone.
        script.ownBytes = RawBytes(v["clientSeeds"]["A"].get<std::string>());
    }

    // Plays the script through the reader into a fresh record; the seeds it asked to send.
    std::vector<std::string> Play(bool resumed = false) {
        std::vector<std::string> lists;
        // Only the list of the final turn is marked last, which gives it the reveal and the
        // winner.
        for (size_t t = 1; t <= script.faces.size(); ++t) lists.push_back(List(script, t, t == script.faces.size()));
        // Runs on the finished texts, so a single list can be altered while the others and the
        // script stay as they were.
        if (script.edit) script.edit(lists);
        std::vector<std::string> sent;
        for (size_t i = 0; i < lists.size(); ++i) {
            auto read = SocketEventReader::PlayerObject(lists[i]);
            EXPECT_TRUE(read) << read.error;
            // A list that did not read is already reported above and has no value to look into.
            if (!read) continue;
            // The random source ignores the requested size and returns the scripted bytes, which
            // makes the seed predictable.
            if (auto seed = proof.OnPlayerList(*read.value, "u1", resumed, [this](size_t) { return script.ownBytes; }))
                sent.push_back(*seed);
            // This phone's roll falls between the lists of turns 1 and 2. That order makes turn 2
            // the one correct start for its seed: a reveal that says 1 or 3 has to fail.
            if (i == 0) proof.OnOwnRoll();
        }
        return sent;
    }

    JsonValue v;
    Script script;
    DiceProof proof;
};

TEST_F(DiceMatch, AnHonestMatchIsVerifiedAfterSendingTheSeedOnce) {
    const std::vector<std::string> sent = Play();
    // Comparing the whole vector also fails if the seed is sent a second time.
    EXPECT_EQ(sent, std::vector<std::string>{v["clientSeeds"]["A"].get<std::string>()});
    EXPECT_EQ(proof.state(), DiceProof::State::Verified) << proof.failure();
    EXPECT_EQ(proof.values().size(), 6u);
    EXPECT_EQ(proof.tableId(), "T9");
}

TEST_F(DiceMatch, AResumedPhoneSendsNoSeedAndStillChecksEveryDie) {
    script.ownBytes = std::string(16, '\x01');  // would not match the revealed seed
    // The reveal still lists seed A, but having sent nothing in this run, the phone must not hold
    // the difference against the server.
    EXPECT_TRUE(Play(true).empty());
    EXPECT_EQ(proof.state(), DiceProof::State::Verified) << proof.failure();
}

// Without the dice members there is nothing to check, which must end as Off and not as a failure.
TEST_F(DiceMatch, AServerWithoutTheFeatureLeavesItOff) {
    script.edit = [](std::vector<std::string>& lists) {
        for (std::string& l : lists) {
            JsonValue j = *ParseJson(l);
            for (const char* key : {"diceCommit", "diceTurn", "diceReveal"}) j[0][0].erase(key);
            l = j.dump();
        }
    };
    EXPECT_TRUE(Play().empty());
    EXPECT_EQ(proof.state(), DiceProof::State::Off);
    EXPECT_TRUE(proof.values().empty());
}

struct CheatCase {
    const char* name;
    std::function<void(Script&)> cheat;
    const char* says;  // part of the failure text
};

class DiceCheat : public DiceMatch, public ::testing::WithParamInterface<CheatCase> {};

// The cheat changes the script after SetUp and before any list is built. The failure text is
// checked too, so a cheat caught for the wrong reason does not pass.
TEST_P(DiceCheat, IsCaughtAndNamed) {
    GetParam().cheat(script);
    Play();
    EXPECT_EQ(proof.state(), DiceProof::State::Failed);
    EXPECT_NE(proof.failure().find(GetParam().says), std::string::npos) << proof.failure();
    // The evidence keeps what the check used.
    const auto evidence = ParseJson(proof.Evidence());
    ASSERT_TRUE(evidence);
    EXPECT_EQ((*evidence)["result"], "failed");
    // Also holds when the commitment changes in a later list: the script keeps the first one, and
    // the evidence has to name that.
    EXPECT_EQ((*evidence)["commitment"], script.commitment);
    EXPECT_EQ((*evidence)["failure"], proof.failure());
}

// Returns a reference into the reveal, so the cheats edit it in place. Index 0 is this phone's
// seed and index 1 is u2's.
JsonValue& Seed(Script& s, size_t i) { return s.reveal["seeds"][i]; }

// Each entry spoils one thing in an otherwise honest match. For a wrong die, face % 6 + 1 moves to
// the next face and takes 6 to 1, so the value stays a possible roll but always differs; faces[2]
// is turn 3.
const CheatCase kCheats[] = {
    {"TamperedServerSeed", [](Script& s) { s.reveal["serverSeed"] = std::string(64, '7'); }, "does not match the commitment"},
    {"MissingReveal", [](Script& s) { s.reveal = nullptr; }, "did not reveal"},
    {"ValueThatDoesNotMatch", [](Script& s) { s.faces[2] = s.faces[2] % 6 + 1; }, "turn 3 showed"},
    {"OwnSeedReplaced", [](Script& s) { Seed(s, 0)["seed"] = std::string(32, 'c'); }, "different seed"},
    {"OwnSeedLeftOut", [](Script& s) { s.reveal["seeds"].erase(0); }, "left out"},
    {"OwnSeedCountedFromTheCommitmentTurn", [](Script& s) { Seed(s, 0)["fromTurn"] = 1; }, "before you sent it"},
    {"OwnSeedCountedAfterTheNextRoll", [](Script& s) { Seed(s, 0)["fromTurn"] = 3; }, "after your roll in turn 1"},
    {"SeedsOutOfSeatOrder",
     [](Script& s) { std::swap(s.reveal["seeds"][0], s.reveal["seeds"][1]); }, "seat order"},
    {"MalformedReveal", [](Script& s) { Seed(s, 1)["seed"] = "FFEEDDCCBBAA99887766554433221100"; }, "documented form"},
    {"CommitmentChangedMidMatch",
     [](Script& s) {
         s.edit = [](std::vector<std::string>& lists) {
             // Index 3 is the list of turn 4; the lists before and after it keep the first
             // commitment.
             JsonValue j = *ParseJson(lists[3]);
             j[0][0]["diceCommit"] = std::string(64, 'e');
             lists[3] = j.dump();
         };
     },
     "changed"},
    {"OneTurnAnnouncedTwice",
     [](Script& s) {
         s.edit = [](std::vector<std::string>& lists) {
             JsonValue j = *ParseJson(lists[1]);
             j[0][0]["diceTurn"] = 1;  // turn 1 again, with turn 2's holder and die
             lists[1] = j.dump();
         };
     },
     "two values"},
    {"CommitmentNotAHash", [](Script& s) { s.commitment = "yes"; }, "not a SHA-256 value"},
};

INSTANTIATE_TEST_SUITE_P(Cheats, DiceCheat, ::testing::ValuesIn(kCheats),
                         CaseName());

TEST(DiceProofReaderTest, DiceMembersAreReadAndAMalformedOneNeverCostsTheList) {
    // The entry is left open on purpose: each case below appends its dice members and then closes
    // the entry and both arrays.
    const std::string head = R"([[{"userId":"u1","totalLifes":3,"status":"Active","isturn":1,"nextturndice":4,)"
                             R"("isWin":0,"fourToken":[],"isStart":1,"tableId":"T")";
    auto good = SocketEventReader::PlayerObject(head + R"(,"diceCommit":"ab","diceTurn":7,"diceReveal":{"x":1}}]])");
    ASSERT_TRUE(good) << good.error;
    EXPECT_EQ(good.value->diceCommit, "ab");
    EXPECT_EQ(good.value->diceTurn, 7);
    // The reveal is handed on as JSON text and not as a parsed value.
    EXPECT_EQ(good.value->diceReveal.value_or(""), R"({"x":1})");
    // Every dice member has the wrong type here: a number, a text and an array. The list must
    // still be read, since the match itself depends on it.
    auto odd = SocketEventReader::PlayerObject(head + R"(,"diceCommit":12,"diceTurn":"x","diceReveal":[1]}]])");
    ASSERT_TRUE(odd) << odd.error;
    EXPECT_EQ(odd.value->diceCommit, "12");  // kept as sent, for DiceProof to refuse
    // A turn that is not a number reads as 0, which no real turn uses.
    EXPECT_EQ(odd.value->diceTurn, 0);
    EXPECT_EQ(odd.value->entries[0].nextturndice, 4);
}

}  // namespace
}  // namespace zentari
