// The kept dice record: its check recomputes the documented match from the record alone and finds
// a die changed after the fact, a reveal that is not the committed seed and seeds out of seat
// order; the store keeps the newest records and no more.
#include "online/DiceRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "online/DiceProof.h"
#include "online/DiceRecords.h"
#include "platform/Config.h"
#include "platform/Files.h"
#include "support/CaseName.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

// Takes the json block that follows the test vectors heading in the dice document; text that does
// not parse gives a null value.
JsonValue Vectors() {
    std::ifstream in(std::string(ZENTARI_SOURCE_DIR) + "/docs/DICE.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t open = text.find("```json\n", text.find("## Test vectors"));
    // Starts behind the 8 characters of the opening fence line, so that its own backticks do not
    // match.
    const size_t close = text.find("```", open + 8);
    return ParseJson(text.substr(open + 8, close - open - 8)).value_or(JsonValue());
}

// The documented match as a kept record: u1 and u2 take turns.
DiceRecord MatchRecord() {
    const JsonValue v = Vectors();
    DiceRecord record;
    record.tableId = "T1";
    record.players = {"u1", "u2"};
    record.commitment = v["commitment"];
    record.commitmentTurn = 1;
    record.reveal = v["match"]["reveal"];
    // Raised before each use, so the first die is turn 1. Odd turns go to u1 and even turns to u2.
    uint32_t turn = 0;
    for (const JsonValue& face : v["match"]["faces"]) {
        ++turn;
        record.dice.push_back({turn, face.get<int>(), turn % 2 ? "u1" : "u2"});
    }
    record.result = "verified";
    return record;
}

TEST(DiceRecordTest, TheDocumentedMatchChecksOutFromItsRecordAlone) {
    const DiceRecord written = MatchRecord();
    std::string error;
    // The record passes through its written text, so whatever the check needs must survive both
    // writing and reading.
    const std::optional<DiceRecord> read = DiceRecord::Read(written.Write(), &error);
    ASSERT_TRUE(read) << error;
    const DiceRecordCheck check = DiceRecordCheck::Of(*read);
    EXPECT_TRUE(check.Verified()) << check.failure;
    ASSERT_EQ(check.Dice(), 6);
    std::vector<int> computed;
    for (const auto& t : check.turns) computed.push_back(t.computed);
    // Compares the recomputed faces with the document itself, not with the faces stored in the
    // record.
    EXPECT_EQ(computed, Vectors()["match"]["faces"].get<std::vector<int>>());
    // Index 0 counts the ones and index 5 the sixes: one each of 1, 2, 3 and 6, no 4 and two 5s,
    // which adds up to the six dice.
    EXPECT_EQ(check.tally, (std::array<int, 6>{1, 1, 1, 0, 2, 1}));
    // Index 1 is turn 2, an even turn.
    EXPECT_EQ(check.turns[1].userId, "u2");
}

// One change to a sound record and the reason the check must give for it.
struct Cheat {
    std::string name;
    std::function<void(DiceRecord&)> edit;
    std::string failure;  // a part of the first failure
};

class DiceRecordCheatTest : public ::testing::TestWithParam<Cheat> {};

TEST_P(DiceRecordCheatTest, IsFound) {
    DiceRecord record = MatchRecord();
    GetParam().edit(record);
    // A spoiled record still has to be readable; it is the check that must find the fault, not the
    // reader.
    const DiceRecordCheck check = DiceRecordCheck::Of(*DiceRecord::Read(record.Write(), nullptr));
    EXPECT_FALSE(check.Verified());
    EXPECT_NE(check.failure.find(GetParam().failure), std::string::npos) << check.failure;
}

// The dice are indexed from 0, so dice[3] is turn 4: its 5 becomes 5 % 6 + 1 = 6, hence the two
// numbers in the expected text. Seat order is broken by swapping the players and leaving the seeds
// alone. Moving the second seed to turn 3 changes the inputs of that turn, so the mismatch shows
// up there first. The repeated turn is a copy of turn 1 appended at the end.
INSTANTIATE_TEST_SUITE_P(
    Records, DiceRecordCheatTest,
    ::testing::Values(
        Cheat{"OneDieChanged", [](DiceRecord& r) { r.dice[3].face = r.dice[3].face % 6 + 1; }, "turn 4 showed 6, the seeds give 5"},
        Cheat{"AnotherServerSeed",
              [](DiceRecord& r) { r.reveal["serverSeed"] = std::string(64, '5'); }, "does not match the commitment"},
        Cheat{"SeedsOutOfSeatOrder", [](DiceRecord& r) { r.players = {"u2", "u1"}; }, "seat order"},
        Cheat{"ASeedCountingEarlier", [](DiceRecord& r) { r.reveal["seeds"][1]["fromTurn"] = 3; }, "turn 3 showed"},
        Cheat{"NoReveal", [](DiceRecord& r) { r.reveal = nullptr; }, "did not reveal"},
        Cheat{"ATurnTwice", [](DiceRecord& r) { r.dice.push_back(r.dice[0]); }, "listed twice"}),
    CaseName());

TEST(DiceRecordTest, ATextThatIsNoRecordIsRefusedWithAReason) {
    // In order: no text, an array, a foreign format, a record without dice, a face above 6 and a
    // turn written as text.
    for (const char* text : {"", "[]", R"({"format":"other","dice":[]})", R"({"format":"zentari-dice-record"})",
                             R"({"format":"zentari-dice-record","dice":[{"turn":1,"face":7}]})",
                             R"({"format":"zentari-dice-record","dice":[{"turn":"1","face":2}]})"}) {
        std::string error;
        EXPECT_FALSE(DiceRecord::Read(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

class DiceRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchFolder("dice_records");
        // Clears what an interrupted earlier run may have left, since old records would upset the
        // counts.
        std::filesystem::remove_all(folder_);
        // The store finds its folder through the data directory, so this keeps the tests away from
        // any other data.
        Config::SetDataDir(folder_.string());
    }
    void TearDown() override {
        // Reset before the folder is deleted, so nothing later is pointed at a removed directory.
        Config::SetDataDir("");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
};

TEST_F(DiceRecordsTest, KeepsTheNewestFiftyAndDropsTheFilesOfOlderOnes) {
    // Three more than the store holds: with 50 places, T53 down to T4 stay and T1 to T3 drop out.
    for (int i = 1; i <= 53; ++i) ASSERT_TRUE(DiceRecords::Keep("T" + std::to_string(i), "{\"n\":" + std::to_string(i) + "}", nullptr));
    const std::vector<std::string> ids = DiceRecords::List();
    ASSERT_EQ(ids.size(), DiceRecords::KEEP);
    EXPECT_EQ(ids.front(), "T53");
    EXPECT_EQ(ids.back(), "T4");
    // Looks on disk as well, because a record could leave the list and still leave its file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(DiceRecords::PathOf("T3")));
    EXPECT_FALSE(DiceRecords::Load("T1"));
    EXPECT_EQ(DiceRecords::Load("T4").value_or(""), "{\"n\":4}");
    // The same table again replaces its record and becomes the newest.
    ASSERT_TRUE(DiceRecords::Keep("T10", "{\"n\":\"again\"}", nullptr));
    EXPECT_EQ(DiceRecords::List().front(), "T10");
    // Replacing a record neither adds an entry nor pushes another one out.
    EXPECT_EQ(DiceRecords::List().size(), DiceRecords::KEEP);
    EXPECT_EQ(DiceRecords::Load("T10").value_or(""), "{\"n\":\"again\"}");
}

TEST_F(DiceRecordsTest, ATableIdNamesNoPathOutsideTheFolder) {
    ASSERT_TRUE(DiceRecords::Keep("../../etc/x", "{}", nullptr));
    // The file must sit directly in the dice folder, whatever slashes and dots the id contains.
    EXPECT_EQ(std::filesystem::path(DiceRecords::PathOf("../../etc/x")).parent_path(), folder_ / "dice");
    // Loading has to map the id to the same file name as keeping did.
    EXPECT_TRUE(DiceRecords::Load("../../etc/x"));
}

}  // namespace
}  // namespace zentari
