// The shared rule that keeps every text inside its box: one line shrinks then cuts, wrapped text
// breaks between words, an entry keeps its end in view.
#include <gtest/gtest.h>

#include "platform/TextFit.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// Every code point is half the font size wide.
float HalfEm(std::string_view text, float size, bool) {
    float n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) n += 1;
    return n * size * 0.5f;
}

Text Look(float size, bool wrap) {
    Text t;
    t.fontSize = size;
    t.wrap = wrap;
    return t;
}

struct LineCase {
    const char* name;
    const char* content;
    float boxWidth;
    float expectSize;
    const char* expectLine;
    bool shrunk;
    bool cut;
};

class OneLineFit : public ::testing::TestWithParam<LineCase> {};

TEST_P(OneLineFit, ShrinksThenCuts) {
    const LineCase& c = GetParam();
    const TextFitResult fit = FitText(c.content, Look(40, false), {c.boxWidth, 60}, HalfEm);
    ASSERT_EQ(fit.lines.size(), 1u);
    EXPECT_EQ(fit.lines[0], c.expectLine);
    EXPECT_NEAR(fit.fontSize, c.expectSize, 0.5f);
    EXPECT_EQ(fit.shrunk, c.shrunk);
    EXPECT_EQ(fit.cut, c.cut);
    EXPECT_LE(HalfEm(fit.lines[0], fit.fontSize, false), c.boxWidth + 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneLineFit,
    ::testing::Values(
        // "Guest7868" is 9 x 20 = 180 wide at 40.
        LineCase{"FitsAsIs", "Guest7868", 200, 40, "Guest7868", false, false},
        LineCase{"ShrinksToTheWidth", "Guest7868", 150, 33.3f, "Guest7868", true, false},
        // At the smallest size (24) each character is 12 wide: 100 holds 7 with the ellipsis.
        LineCase{"CutsBelowTheSmallestSize", "Searching...", 100, 24, "Searchi\xE2\x80\xA6", true, true},
        LineCase{"NeverEndsACutInABlank", "Sea rching", 60, 24, "Sea\xE2\x80\xA6", true, true},
        LineCase{"NewlinesBecomeBlanks", "500\n.00", 400, 40, "500 .00", false, false}),
    CaseName());

TEST(OneLineFit, ShrinksToTheBoxHeight) {
    const TextFitResult fit = FitText("000", Look(60, false), {400, 50}, HalfEm);
    EXPECT_NEAR(fit.fontSize, 50 / kTextLineHeight, 0.01f);
    EXPECT_FALSE(fit.cut);
}

TEST(OneLineFit, CutsACodePointNeverInHalf) {
    // Each "é" is two bytes; a cut must land between them.
    const TextFitResult fit = FitText("ééééééééééé", Look(40, false), {100, 60}, HalfEm);
    ASSERT_TRUE(fit.cut);
    EXPECT_EQ(fit.lines[0], "ééééééé\xE2\x80\xA6");
}

TEST(OneLineFit, AnEntryKeepsItsEnd) {
    const TextFitResult fit = FitText("98765432109", Look(40, false), {100, 60}, HalfEm, TextCut::Start);
    ASSERT_TRUE(fit.cut);
    EXPECT_EQ(fit.lines[0], "\xE2\x80\xA6" "2109");
    EXPECT_FALSE(fit.shrunk);
}

TEST(WrappedFit, BreaksBetweenWords) {
    // 20 per character at 40: 200 holds ten.
    const TextFitResult fit = FitText("Are you sure you want to exit?", Look(40, true), {200, 300}, HalfEm);
    EXPECT_EQ(fit.lines, (std::vector<std::string>{"Are you", "sure you", "want to", "exit?"}));
    EXPECT_FALSE(fit.shrunk);
    EXPECT_FALSE(fit.cut);
}

TEST(WrappedFit, KeepsNewlinesAndBreaksAWordOnlyWhenItMust) {
    const TextFitResult fit = FitText("Amount\nABCDEFGHIJKLMN", Look(40, true), {200, 400}, HalfEm);
    EXPECT_EQ(fit.lines, (std::vector<std::string>{"Amount", "ABCDEFGHIJ", "KLMN"}));
}

TEST(WrappedFit, ShrinksWhenTooTallThenCutsTheLastLine) {
    // Four lines at 40 need 4 x 46.8; a 120 high box takes them smaller.
    const TextFitResult smaller = FitText("Are you sure you want to exit?", Look(40, true), {200, 120}, HalfEm);
    EXPECT_TRUE(smaller.shrunk);
    EXPECT_FALSE(smaller.cut);
    EXPECT_LE(float(smaller.lines.size()) * smaller.fontSize * kTextLineHeight, 120.01f);

    const TextFitResult cut = FitText("Are you sure you want to exit the match now?", Look(40, true), {200, 60},
                                      HalfEm);
    EXPECT_TRUE(cut.cut);
    ASSERT_FALSE(cut.lines.empty());
    EXPECT_EQ(cut.lines.back().substr(cut.lines.back().size() - 3), "\xE2\x80\xA6");
    EXPECT_LE(float(cut.lines.size()) * cut.fontSize * kTextLineHeight, 60.01f);
}

TEST(TextFit, EmptyTextIsOneEmptyLine) {
    const TextFitResult fit = FitText("", Look(40, false), {100, 60}, HalfEm);
    EXPECT_EQ(fit.lines, (std::vector<std::string>{""}));
    EXPECT_FALSE(fit.cut);
}

}  // namespace
}  // namespace zentari
