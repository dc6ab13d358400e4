/*
 * Drives the transaction history screen against a scripted paged game API and checks the requests
 * sent, the rows shown and the page index kept. The responder builds its answers from `total` and
 * `stall`, which it reads at the moment a request arrives, so a test sets them before the action
 * that sends it. Paging tests open the history, tap its buttons with time to settle, then look at
 * the component and the request log. Row formatting is tested apart, through a static function
 * that needs no screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/StartupFixture.h"
#include "wallet/TransactionRecord.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

using K = MainMenuScreens;

// A history of `total` entries served ten to a page, newest first, as the game API does.
class HistoryTest : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        // The lambda captures `this`, so changes a test makes to `total` or `stall` apply from the
        // next request on. Returning nullopt means it supplies no answer.
        http.SetResponder([this](const HttpRequest& request) -> std::optional<HttpResponse> {
            if (!EndsWith(request.url, "/getTransactionList")) return std::nullopt;
            if (stall) return std::nullopt;
            auto body = ParseJson(request.body);
            // Pages count from 0 and travel as a string, hence the stoi.
            const int page = std::stoi((*body)["pageNo"].get<std::string>());
            JsonValue rows = JsonValue::array();
            // With 25 entries, page 2 covers 20 to 24 and gives five rows; page 3 would start at
            // 30, so the loop never runs and the result is an empty array.
            for (int i = page * 10; i < total && i < page * 10 + 10; ++i) {
                // The amount is the entry's index, so the first row tells which page is shown:
                // "10.00" can only head page 1.
                rows.push_back({{"transactionId", 1000 + i},
                                {"transactionAmount", std::to_string(i) + ".00"},
                                {"transactionDate", "2024-03-05 09:07:03"},
                                {"transactionStatus", i % 2 ? "No" : "Yes"}});
            }
            // A page past the end is still a successful answer. The empty result is the one sign
            // that the history has run out.
            JsonValue answer = {{"status", 1}, {"success", "1"}, {"message", "Success"}, {"result", rows}};
            return HttpResponse{200, "OK", answer.dump(), ""};
        });
    }

    void OpenHistory() {
        StartSignedIn();
        host.Advance(0.6);
        Open(K::TransactionHistory);
    }
    // Null when the screen is absent or does not carry the component, so tests check it before
    // use.
    TransactionRecord* History() {
        Node* screen = menu()->GetScreen(K::TransactionHistory);
        return screen ? screen->GetComponent<TransactionRecord>() : nullptr;
    }
    // Page numbers in the order they were requested, including requests that brought no rows.
    std::vector<std::string> Pages() const {
        std::vector<std::string> pages;
        for (const JsonValue& body : SentTo("/getTransactionList")) pages.push_back(body["pageNo"].get<std::string>());
        return pages;
    }
    // A replaced row can still be among the children while it waits to be destroyed. Skipping it
    // keeps the old page's amount from being read as the new one's.
    std::string FirstRowAmount() {
        Node* content = menu()->GetScreen(K::TransactionHistory)->Find("List/Content");
        for (const auto& row : content->Children())
            if (!row->IsDestroying()) return Label(row->Find("Amount"));
        return "<no row>";
    }
    // A failed ASSERT here leaves only this helper, not the calling test; the path in the message
    // shows which button was missed.
    void Tap(const std::string& path) {
        ASSERT_TRUE(Press(K::TransactionHistory, path)) << path;
        host.Advance(0.6);
    }

    // Three pages: ten, ten and five rows.
    int total = 25;
    // While true, history requests stay open until the client gives up on them.
    bool stall = false;
};

TEST_F(HistoryTest, OpensOnTheFirstPageWithTheAccountAndItsRows) {
    OpenHistory();
    ASSERT_NE(History(), nullptr);
    EXPECT_EQ(LastBodyTo("/getTransactionList"), R"({"customerId":"77","transactionId":"","pageNo":"0"})");
    EXPECT_EQ(History()->RowCount(), 10u);
    EXPECT_EQ(FirstRowAmount(), "Amount : 0.00");
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
}

// The index moves 0, 1, 2, then the empty page 3 puts it back to 2. The following Prev must
// therefore ask for page 1; had the index stayed at 3, it would ask for 2.
TEST_F(HistoryTest, PagesForwardToTheLastPageAndStaysThereWhenPastIt) {
    OpenHistory();
    Tap("Next");
    Tap("Next");
    EXPECT_EQ(History()->currentHistoryPageIndex, 2);
    EXPECT_EQ(History()->RowCount(), 5u) << "the last page replaces the rows shown";
    Tap("Next");
    EXPECT_EQ(MessageText(), "No record found");
    EXPECT_EQ(History()->currentHistoryPageIndex, 2) << "back on the last page that had rows";
    EXPECT_EQ(History()->RowCount(), 5u) << "the rows shown stay";
    ASSERT_NE(MessageScript::instance, nullptr);
    MessageScript::instance->OnClickOnOk();
    host.Advance(0.6);
    Tap("Prev");
    EXPECT_EQ(History()->currentHistoryPageIndex, 1);
    EXPECT_EQ(FirstRowAmount(), "Amount : 10.00");
    // Page 3 is in the list because the screen learns that it is past the end only by asking.
    EXPECT_EQ(Pages(), (std::vector<std::string>{"0", "1", "2", "3", "1"}));
}

// The refusal is made locally: the request from opening is the only one in the log.
TEST_F(HistoryTest, PreviousOnTheFrontPageSendsNothing) {
    OpenHistory();
    Tap("Prev");
    EXPECT_EQ(MessageText(), "You are on front page");
    EXPECT_EQ(Pages(), (std::vector<std::string>{"0"}));
    EXPECT_EQ(History()->currentHistoryPageIndex, 0);
}

TEST_F(HistoryTest, AnEmptyHistorySaysSoAndStaysOnTheFrontPage) {
    // Set before opening, because the first page is requested as the screen opens.
    total = 0;
    OpenHistory();
    EXPECT_EQ(MessageText(), "No record found");
    EXPECT_EQ(History()->RowCount(), 0u);
    EXPECT_EQ(History()->currentHistoryPageIndex, 0);
}

TEST_F(HistoryTest, AFailedFetchRestoresThePageAndKeepsTheRows) {
    OpenHistory();
    // Set after opening, so ten rows are already on show when the next request hangs.
    stall = true;
    Tap("Next");
    EXPECT_TRUE(menu()->IsScreenActive(K::LoadingScreen));
    // Has to outlast the request's time limit. After the 0.6 s in Tap the loading screen is still
    // up; after these 21 s the fetch has failed.
    host.Advance(21);
    EXPECT_EQ(MessageText(), "Server not reachable");
    EXPECT_EQ(History()->currentHistoryPageIndex, 0);
    EXPECT_EQ(History()->RowCount(), 10u);
    EXPECT_FALSE(menu()->IsScreenActive(K::LoadingScreen));
}

TEST_F(HistoryTest, BackReturnsToTheHub) {
    OpenHistory();
    Tap("Back");
    EXPECT_TRUE(menu()->IsScreenActive(K::MainMenu));
}

TEST_F(HistoryTest, FirstPageIsDrawnWithinAFewFramesOfOpening) {
    StartSignedIn();
    host.Advance(0.6);
    menu()->ShowScreen(K::TransactionHistory);
    const double opened = host.Loop().Time();
    // -1 stands for "no rows seen yet" and keeps the loop going, for 120 frames at most.
    double shown = -1;
    for (int frame = 0; frame < 120 && shown < 0; ++frame) {
        host.StepFrame();
        if (History() && History()->RowCount() > 0) shown = host.Loop().Time();
    }
    // Must stop the test here: with `shown` still at -1 the difference below would be negative and
    // pass the limit.
    ASSERT_GE(shown, 0);
    // The hub makes way first (0.2 s), then one request round trip through the frame queue.
    EXPECT_LE(shown - opened, 0.3);
    RecordProperty("first_page_seconds", std::to_string(shown - opened));
}

struct RowCase {
    const char* name;
    JsonValue entry;
    TransactionRecord::RowTexts expected;
};

// GoogleTest finds this by argument lookup and prints the case name in place of a dump of the
// struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class HistoryRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(HistoryRowTest, FillsTheFourLabels) {
    const auto& c = GetParam();
    const auto row = TransactionRecord::RowOf(c.entry);
    EXPECT_EQ(row.amount, c.expected.amount);
    EXPECT_EQ(row.date, c.expected.date);
    EXPECT_EQ(row.status, c.expected.status);
    EXPECT_EQ(row.id, c.expected.id);
}

// Both "Yes" and "Paid: Yes" count as success, while "yes", "No" and null fail, so the match is
// case-sensitive and may sit inside longer text. The slashed date is read day first: 05/03/2024
// gives 5/3/2024, the same as 2024-03-05. Month 13 does not parse, so the raw text is shown.
// Missing fields leave the bare caption.
INSTANTIATE_TEST_SUITE_P(
    Entries, HistoryRowTest,
    ::testing::Values(
        RowCase{"NoLeadingZeros",
                {{"transactionAmount", "250.00"}, {"transactionDate", "2024-03-05 09:07:03"},
                 {"transactionStatus", "Yes"}, {"transactionId", 1000012}},
                {"Amount : 250.00", "Date - 5/3/2024   Time - 9:7:3", "Status : Success", "Transaction Id : 1000012"}},
        RowCase{"IsoDateAndNumberAmount",
                {{"transactionAmount", -20.5}, {"transactionDate", "2025-12-31T23:59:58.000Z"},
                 {"transactionStatus", "Paid: Yes"}, {"transactionId", "T-9"}},
                {"Amount : -20.5", "Date - 31/12/2025   Time - 23:59:58", "Status : Success", "Transaction Id : T-9"}},
        RowCase{"RegionalDate",
                {{"transactionDate", "05/03/2024 09:07:03"}, {"transactionStatus", "No"}},
                {"Amount : ", "Date - 5/3/2024   Time - 9:7:3", "Status : Failed", "Transaction Id : "}},
        RowCase{"UnreadableDateShownAsItCame",
                {{"transactionDate", "yesterday"}, {"transactionStatus", "yes"}},
                {"Amount : ", "Date - yesterday", "Status : Failed", "Transaction Id : "}},
        RowCase{"ImpossibleDate",
                {{"transactionDate", "2024-13-45 10:00:00"}, {"transactionStatus", nullptr}},
                {"Amount : ", "Date - 2024-13-45 10:00:00", "Status : Failed", "Transaction Id : "}}),
    CaseName());

}  // namespace
}  // namespace zentari
