// The helper's line protocol against a hostile peer: an over-long line is dropped whole, never run
// in part; and addresses are logged without their private parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/AddressForLog.h"
#include "platform/device/HelperLine.h"

namespace zentari {
namespace {

struct FeedCase {
    const char* name;
    std::vector<std::string> pieces;  // fed one after another
    std::vector<std::string> lines;   // handed on
    size_t dropped;
};

void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.name; }

constexpr size_t LIMIT = 16;
const std::string LONG(LIMIT + 1, 'x');

const FeedCase FEEDS[] = {
    {"LinesInOnePiece", {"load a\nclose\n"}, {"load a", "close"}, 0},
    {"LineSplitAcrossPieces", {"lo", "ad ", "a\ncl", "ose\n"}, {"load a", "close"}, 0},
    {"LineAtTheLimit", {std::string(LIMIT, 'y') + "\n"}, {std::string(LIMIT, 'y')}, 0},
    // The rest of an over-long line is no command, even when it reads like one.
    {"OverLongLineInOnePiece", {LONG + "close\nload b\n"}, {"load b"}, 1},
    {"OverLongLineAcrossPieces", {LONG, "xxxx", "\nclose\n", "load b\n"}, {"close", "load b"}, 1},
    {"TailOfAnOverLongLineLooksLikeACommand", {std::string(LIMIT, 'x'), "x", "close", "\n", "load b\n"}, {"load b"}, 1},
    {"TwoOverLongLines", {LONG + "\n" + LONG + "\nclose\n"}, {"close"}, 2},
    {"NoLineBreakYet", {"load a"}, {}, 0},
};

class LineReaderTest : public ::testing::TestWithParam<FeedCase> {};

TEST_P(LineReaderTest, OverLongLinesAreDroppedUpToTheirLineBreak) {
    const FeedCase& c = GetParam();
    helperline::LineReader reader(LIMIT);
    std::vector<std::string> lines;
    for (const std::string& piece : c.pieces) reader.Feed(piece, [&](std::string line) { lines.push_back(std::move(line)); });
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(reader.Dropped(), c.dropped);
}

INSTANTIATE_TEST_SUITE_P(Feeds, LineReaderTest, ::testing::ValuesIn(FEEDS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AddressForLog, KeepsTheSiteAndPlainWordsOnly) {
    const struct {
        const char* url;
        const char* logged;
    } cases[] = {
        {"http://127.0.0.1:3017/zentari/restPhp/index.php/Paytm/pay_by_paytm/ORD1700000/u42/150.00",
         "http://127.0.0.1:3017/zentari/restPhp/index.php/Paytm/pay_by_paytm/*/*/*"},
        {"https://pay.example/checkout?orderId=ORD1&userId=u42&amount=150#top", "https://pay.example/checkout"},
        {"https://user:secret@pay.example/a", "https://pay.example/a"},
        {"https://pay.example/Welcome/payMentSucces/1", "https://pay.example/Welcome/payMentSucces/*"},
        {"https://pay.example", "https://pay.example"},
        {"about:blank", "*"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AddressForLog(c.url), c.logged) << c.url;
}

}  // namespace
}  // namespace zentari
