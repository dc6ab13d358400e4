// `zentari-headless --verify-dice FILE` on the documented match as a record: each turn's face, the
// tally and the verdict; one die changed makes it name that turn and exit 1; a file that is no
// record exits 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "online/DiceRecord.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

#ifdef ZENTARI_HEADLESS_BINARY
// Takes the text between the first ```json fence after the "## Test vectors" heading and the next
// closing fence; 8 is the length of the opening fence with its newline. Text that does not parse
// gives a default JsonValue instead.
JsonValue Vectors() {
    std::ifstream in(std::string(ZENTARI_SOURCE_DIR) + "/docs/DICE.md");
    std::stringstream doc;
    doc << in.rdbuf();
    const std::string text = doc.str();
    const size_t open = text.find("```json\n", text.find("## Test vectors"));
    const size_t close = text.find("```", open + 8);
    return ParseJson(text.substr(open + 8, close - open - 8)).value_or(JsonValue());
}

class VerifyDiceCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchFolder("verify_dice");
        std::filesystem::create_directories(folder_);
        const JsonValue v = Vectors();
        // The document supplies the commitment, the reveal and the faces; the table id and the
        // player names are set here, and the expected output below repeats them.
        record_.tableId = "T7";
        record_.players = {"u1", "u2"};
        record_.commitment = v["commitment"];
        record_.reveal = v["match"]["reveal"];
        uint32_t turn = 0;
        for (const JsonValue& face : v["match"]["faces"]) {
            ++turn;
            // Turns count from 1 and the players alternate, so odd turns are u1's: dice[3] is turn
            // 4, thrown by u2.
            record_.dice.push_back({turn, face.get<int>(), turn % 2 ? "u1" : "u2"});
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs the check on a file holding `text`; the exit status, with what it printed in `said`.
    int Verify(const std::string& text, std::string& said) {
        const std::string file = (folder_ / "record.json").string();
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the child opens the file.
        std::ofstream(file) << text;
        ChildProcess program;
        ChildOutput output;
        output.outPipe = true;
        output.err = (folder_ / "err.txt").string();
        // A failed start gives -1, which is none of the statuses the tests expect (0, 1 or 2).
        if (!program.Start({ZENTARI_HEADLESS_BINARY, "--verify-dice", file}, {{"ZENTARI_DATA_DIR", folder_.string()}}, output))
            return -1;
        // The output is read before the wait: a child that fills the pipe stops until somebody
        // reads, and would then never exit.
        said = program.ReadAll();
        std::ifstream err(output.err);
        // The error text comes after all of the normal output, whatever order the two were printed
        // in, so the tests look for pieces of text.
        said += std::string(std::istreambuf_iterator<char>(err), {});
        return program.Wait(ChildProcess::Clock::now() + std::chrono::seconds(60));
    }

    std::filesystem::path folder_;
    DiceRecord record_;
};

TEST_F(VerifyDiceCommandTest, PrintsEveryTurnTheTallyAndTheVerdict) {
    std::string said;
    ASSERT_EQ(Verify(record_.Write(), said), 0) << said;
    EXPECT_NE(said.find("turn 1 (u1): 3\nturn 2 (u2): 5\nturn 3 (u1): 1\nturn 4 (u2): 5\nturn 5 (u1): 6\nturn 6 (u2): 2\n"),
              std::string::npos) << said;
    // Counted from the faces 3, 5, 1, 5, 6, 2: five comes twice and four not at all.
    EXPECT_NE(said.find("tally: 1=1 2=1 3=1 4=0 5=2 6=1"), std::string::npos) << said;
    EXPECT_NE(said.find("verified: all 6 dice"), std::string::npos) << said;
}

TEST_F(VerifyDiceCommandTest, OneDieChangedIsNamedAndFails) {
    // Only the shown face changes. The reveal stays as documented, so the seeds still give 5 for
    // turn 4 and contradict the 6.
    record_.dice[3].face = 6;
    std::string said;
    EXPECT_EQ(Verify(record_.Write(), said), 1) << said;
    EXPECT_NE(said.find("turn 4 (u2): 6  MISMATCH: the seeds give 5"), std::string::npos) << said;
    EXPECT_NE(said.find("FAILED: turn 4 showed 6, the seeds give 5"), std::string::npos) << said;
}

TEST_F(VerifyDiceCommandTest, AFileThatIsNoRecordSaysSo) {
    std::string said;
    EXPECT_EQ(Verify("{\"hello\":1}", said), 2) << said;
    EXPECT_NE(said.find("not \"zentari-dice-record\""), std::string::npos) << said;
}
#endif

}  // namespace
}  // namespace zentari
