/*
 * Checks how the leader board ranks the players in a server answer and what its screen then shows.
 * One group of cases hands name and balance pairs straight to LeaderBoard::RowsOf, with no screen
 * involved. The other stores a whole answer in the fixture, signs in, opens the board and reads
 * the texts back from the row nodes or the message box. The answer has to be stored before the
 * board is opened, since the rows come from it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextFit.h"
#include "screens/StartupFixture.h"
#include "wallet/LeaderBoard.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

struct SortCase {
    // Ends up in the test's name through CaseName, so it must be unique within the table.
    const char* name;
    std::vector<std::pair<std::string, std::string>> served;  // name, balance in server order
    std::vector<std::pair<std::string, std::string>> shown;   // name, balance as ranked
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of SortCase; a
// failure then names the case instead of dumping its bytes.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class LeaderBoardSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(LeaderBoardSortTest, RanksByBalanceKeepingServerOrderForTies) {
    const auto& c = GetParam();
    JsonValue result = JsonValue::array();
    for (const auto& [name, balance] : c.served) {
        result.push_back({{"userId", name}, {"userName", name}, {"availableBalance", balance}});
    }
    const auto rows = LeaderBoard::RowsOf(result);
    std::vector<std::pair<std::string, std::string>> shown;
    // The balance is compared as text, so "90.00" and "90" must each come back as served although
    // they rank as equal.
    for (const auto& row : rows) shown.emplace_back(row.userName, row.availableBalance);
    EXPECT_EQ(shown, c.shown);
}

// The three spellings of 90 tie and stay in served order, while "5", served first, drops to the
// end. 123456789.25 must outrank 99.9, which a comparison as text would reverse. "lots" and
// "-0.01" both count as 0, so they follow "1" in served order and show "0".
INSTANTIATE_TEST_SUITE_P(
    Balances, LeaderBoardSortTest,
    ::testing::Values(
        SortCase{"NonPositiveBalancesShowZero",
                 {{"a", "150.50"}, {"b", "-20"}, {"c", "0"}},
                 {{"a", "150.50"}, {"b", "0"}, {"c", "0"}}},
        SortCase{"TiesKeepServerOrder",
                 {{"low", "5"}, {"first", "90.00"}, {"second", "90"}, {"third", "90.0"}},
                 {{"first", "90.00"}, {"second", "90"}, {"third", "90.0"}, {"low", "5"}}},
        SortCase{"NumbersAsWrittenAndLargeBalances",
                 {{"x", "12"}, {"y", "123456789.25"}, {"z", "99.9"}},
                 {{"y", "123456789.25"}, {"z", "99.9"}, {"x", "12"}}},
        SortCase{"UnreadableBalanceRanksAsZero",
                 {{"bad", "lots"}, {"ok", "1"}, {"neg", "-0.01"}},
                 {{"ok", "1"}, {"bad", "0"}, {"neg", "0"}}}),
    CaseName());

class LeaderBoardScreenTest : public StartupFixture {
protected:
    void OpenBoard(const std::string& answer) {
        answers["/topPlayersRecord"] = answer;
        StartSignedIn();
        host.Advance(0.6);
        Open(K::LeaderBoard);
    }
    // Null when the screen or its component is missing; Column dereferences the result, so the
    // board must be open.
    LeaderBoard* Board() {
        Node* screen = menu()->GetScreen(K::LeaderBoard);
        return screen ? screen->GetComponent<LeaderBoard>() : nullptr;
    }
    // One text per row in child order, so comparing the vector checks the ranking and the number
    // of rows together.
    std::vector<std::string> Column(const std::string& label) {
        std::vector<std::string> texts;
        for (const auto& row : Board()->leadreBoardContainer->Children()) texts.push_back(Label(row->Find(label)));
        return texts;
    }
};

TEST_F(LeaderBoardScreenTest, ShowsRankedRowsAndSendsAnEmptyBody) {
    OpenBoard(R"({"status":1,"message":"Success","result":[
        {"userId":"1","userName":"Ravi","availableBalance":"10.00"},
        {"userId":"77","userName":"Asha","availableBalance":"250.50"},
        {"userId":"3","userName":"Meena","availableBalance":"-5"}]})");
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(LastBodyTo("/topPlayersRecord"), "{}");
    EXPECT_EQ(Column("Rank"), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column("Name"), (std::vector<std::string>{"Asha", "Ravi", "Meena"}));
    EXPECT_EQ(Column("Balance"), (std::vector<std::string>{"250.50", "10.00", "0"}));
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
}

TEST_F(LeaderBoardScreenTest, EmptyResultSaysSoAndReturnsToTheHub) {
    OpenBoard(R"({"status":1,"message":"Success","result":[]})");
    EXPECT_EQ(MessageText(), "No record found");
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(LeaderBoardScreenTest, RefusalShowsTheServersMessage) {
    OpenBoard(R"({"status":0,"message":"Leaderboard closed"})");
    EXPECT_EQ(MessageText(), "Leaderboard closed");
    EXPECT_EQ(Board()->RowCount(), 0u);
}

TEST_F(LeaderBoardScreenTest, AnswerWithoutSuccessShowsNothing) {
    // Status 1 is not enough: with a message other than "Success" the row in the result is not
    // shown, and no message box appears either.
    OpenBoard(R"({"status":1,"message":"Pending","result":[{"userId":"1","userName":"R","availableBalance":"1"}]})");
    EXPECT_EQ(MessageScript::instance, nullptr);
    EXPECT_EQ(Board()->RowCount(), 0u);
}

TEST_F(LeaderBoardScreenTest, LongNamesAreCutToTheirLabel) {
    OpenBoard(R"({"status":1,"message":"Success","result":[
        {"userId":"1","userName":"Wolfeschlegelsteinhausenbergerdorff Maximilian","availableBalance":"9999999999.99"}]})");
    // The label holds the whole name; drawn, the shared rule cuts it to the label.
    Node* label = Board()->leadreBoardContainer->Child(0)->Find("Name");
    ASSERT_TRUE(label && label->text);
    EXPECT_EQ(label->text->content, "Wolfeschlegelsteinhausenbergerdorff Maximilian");
    const TextFitResult fit = FitText(label->text->content, *label->text, label->size, EstimatedTextWidth);
    // Asserted because the lines below index the first line.
    ASSERT_EQ(fit.lines.size(), 1u);
    EXPECT_TRUE(fit.cut);
    // The ellipsis character takes three bytes in UTF-8, hence the last three bytes.
    EXPECT_EQ(fit.lines[0].substr(fit.lines[0].size() - 3), "\xE2\x80\xA6");
}

}  // namespace
}  // namespace zentari
