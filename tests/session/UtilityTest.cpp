/*
 * Checks the helper functions for form fields, money text, player levels, order ids, text encoding
 * and pictures. Tables pair each input with its expected result, mostly one step on either side of
 * a limit. The order id tests pass in their own random source with a fixed seed, so a run can be
 * repeated. Text lengths follow UTF-16 units, not bytes, and the last test pins down the
 * conversion between the two, including how malformed text is replaced.
 */
#include "session/Utility.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "session/UnicodeText.h"

namespace zentari {
namespace {

// The rules share one signature, so a plain function pointer lets one table cover them all.
// Another test source has a type of the same name; the unnamed namespace keeps the two apart when
// they are linked together.
struct RuleCase {
    const char* name;
    bool (*rule)(std::string_view);
    std::string text;
    bool accepted;
};

// Devanagari digits zero to nine, three bytes each in UTF-8.
const std::string kDevanagariTen = "\u0966\u0967\u0968\u0969\u096A\u096B\u096C\u096D\u096E\u096F";

// The table copies `kDevanagariTen` during start-up, so that constant has to stay defined above
// it. Digit rules differ on purpose: mobile numbers take decimal digits of any script tabled here,
// while the PAN rule wants four ASCII digits. That rule looks for its pattern anywhere in the ten
// characters, so "12345ABCDE" passes.
const RuleCase kRuleCases[] = {
    {"mobile ten ascii digits", Utility::IsValidMobileNo, "9876543210", true},
    {"mobile with a space", Utility::IsValidMobileNo, "98765 43210", false},
    {"mobile with country code", Utility::IsValidMobileNo, "+919876543210", false},
    {"mobile nine digits", Utility::IsValidMobileNo, "987654321", false},
    {"mobile ten devanagari digits", Utility::IsValidMobileNo, kDevanagariTen, true},
    {"mobile ten arabic-indic digits", Utility::IsValidMobileNo,
     "\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", true},
    {"mobile ten fullwidth digits", Utility::IsValidMobileNo,
     "\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19", true},
    {"mobile superscript digit is no decimal digit", Utility::IsValidMobileNo, "987654321\u00B2", false},
    {"mobile letter", Utility::IsValidMobileNo, "98765432a0", false},
    {"password three", Utility::IsValidPassword, "abc", true},
    {"password two", Utility::IsValidPassword, "ab", false},
    {"password three devanagari units", Utility::IsValidPassword, "\u0915\u0916\u0917", true},
    // One character beyond the BMP is two units.
    {"password emoji and letter", Utility::IsValidPassword, "\U0001F600a", true},
    {"user name letters", Utility::IsValidUserName, "Player", true},
    {"user name with space", Utility::IsValidUserName, "Player One", false},
    {"user name with digit", Utility::IsValidUserName, "Player1", false},
    {"user name empty", Utility::IsValidUserName, "", false},
    {"user name latin-1", Utility::IsValidUserName, "Jos\u00E9", true},
    {"user name devanagari consonants", Utility::IsValidUserName, "\u0930\u092E", true},
    {"user name devanagari vowel sign is a mark", Utility::IsValidUserName, "\u0930\u093E\u092E", false},
    {"user name emoji", Utility::IsValidUserName, "\U0001F600", false},
    // Letters of every script of the plane, not a hand-made list of some.
    {"user name ol chiki", Utility::IsValidUserName, "\u1C5A\u1C64\u1C6E", true},
    {"user name meetei mayek", Utility::IsValidUserName, "\uABC0\uABC1\uABC2", true},
    {"user name georgian", Utility::IsValidUserName, "\u10DC\u10D8\u10DC\u10DD", true},
    {"user name sinhala", Utility::IsValidUserName, "\u0D85\u0DC3\u0DD2", false},  // U+0DD2 is a vowel sign
    {"user name sinhala consonants", Utility::IsValidUserName, "\u0D85\u0DC3", true},
    {"user name myanmar", Utility::IsValidUserName, "\u1019\u1004", true},
    {"user name cjk extension a", Utility::IsValidUserName, "\u3400\u4DB5", true},
    {"user name ol chiki digit", Utility::IsValidUserName, "\u1C5A\u1C51", false},
    {"mobile number ol chiki digits", Utility::IsValidMobileNo,
     "\u1C50\u1C51\u1C52\u1C53\u1C54\u1C55\u1C56\u1C57\u1C58\u1C59", true},
    {"aadhaar twelve digits", Utility::IsValidAdharNo, "123456789012", true},
    {"aadhaar eleven digits", Utility::IsValidAdharNo, "12345678901", false},
    {"aadhaar with dash", Utility::IsValidAdharNo, "1234-5678-901", false},
    {"pan standard", Utility::IsValidPanNo, "ABCDE1234F", true},
    {"pan unanchored", Utility::IsValidPanNo, "12345ABCDE", true},
    {"pan no run of five letters", Utility::IsValidPanNo, "ABCD1234EF", false},
    {"pan lower case", Utility::IsValidPanNo, "abcde1234f", true},
    {"pan too long", Utility::IsValidPanNo, "ABCDE1234FG", false},
    {"pan devanagari digits are not ascii digits", Utility::IsValidPanNo,
     "ABCDE\u0967\u0968\u0969\u096AF", false},
    {"account six digits", Utility::IsValidAccountNo, "123456", true},
    {"account five digits", Utility::IsValidAccountNo, "12345", false},
    {"account with letter", Utility::IsValidAccountNo, "12345X", false},
    {"ifsc six", Utility::IsValidIFSC, "ABC123", true},
    {"ifsc eleven of anything", Utility::IsValidIFSC, "SBIN 000/1$", true},
    {"ifsc twelve", Utility::IsValidIFSC, "SBIN00012345", false},
    {"ifsc five", Utility::IsValidIFSC, "SBIN0", false},
    {"holder six", Utility::IsValidAccountHolderName, "A B Cd", true},
    {"holder five", Utility::IsValidAccountHolderName, "A BCd", false},
    {"bank name one", Utility::IsValidBannkName, "X", true},
    {"bank name empty", Utility::IsValidBannkName, "", false},
    {"bank address five", Utility::IsValidbankAddress, "Delhi", true},
    {"bank address four", Utility::IsValidbankAddress, "Pune", false},
    {"upi six", Utility::IsValidUPI, "a@upi1", true},
    {"upi five", Utility::IsValidUPI, "a@upi", false},
};

// EXPECT lets the loop go on after a failure, so one run reports each wrong row by name.
TEST(UtilityRules, EveryFieldRuleAcceptsAndRejectsAsTabled) {
    for (const auto& c : kRuleCases) {
        EXPECT_EQ(c.rule(c.text), c.accepted) << c.name;
    }
}

// The two parts are joined with a single "@" by the test, so addresses with none or with two
// cannot be rows here and are checked separately.
struct EmailCase {
    std::string before;
    std::string after;
    bool accepted;
};

// Where a row is refused, the rest of the address is kept acceptable, so the refusal points to one
// rule. The first two rows mark the shortest domain: "aaa.bb" has six characters and passes,
// "aa.bb" has five and does not.
const EmailCase kEmailCases[] = {
    {"user.one", "aaa.bb", true},    // domain of exactly six
    {"user", "aa.bb", false},        // domain of five
    {"9user", "aaaa.bb", false},     // begins with a digit
    {"user_", "aaaa.bb", true},
    {"user.", "aaaa.bb", false},     // ".@"
    {"user", "aaaa.bb.", false},     // ends with "."
    {"user", ".aaaa.bb", false},     // "@."
    {"us..er", "aaaa.bb", false},    // ".."
    {"us._.er", "aaaa.bb", false},   // "._."
    {"user", "aaaabbb", false},      // no dot after "@"
    {"us er", "aaaa.bb", false},     // space
    {"user+tag", "aaaa.bb", false},  // "+" is not allowed
    {"", "aaaa.bb", false},          // nothing before "@"
    {"r\u0947", "aaaa.bb", false},   // a vowel sign is neither letter nor number
    {"\u0930\u092E", "aaaa.in", true},
    {"user\u00B2", "aaaa.bb", true}, // other numeric characters are allowed
};

TEST(UtilityRules, EmailExamplesFollowTheRules) {
    for (const auto& c : kEmailCases) {
        const std::string text = c.before + "@" + c.after;
        EXPECT_EQ(Utility::IsValidEmailId(text), c.accepted) << text;
    }
    EXPECT_FALSE(Utility::IsValidEmailId("user@@aaaa.bb"));
    EXPECT_FALSE(Utility::IsValidEmailId("user@aaaa.bb@x"));
    EXPECT_FALSE(Utility::IsValidEmailId("useraaaa.bb"));
}

TEST(UtilityRules, InvalidUtf8NeverPassesAsDigits) {
    // Eight digits and two invalid bytes make ten bytes, so a check of length alone would let this
    // through. The explicit length keeps the count plain.
    EXPECT_FALSE(Utility::IsValidMobileNo(std::string("98765432\xFF\xFE", 10)));
    // The two bytes after "ab" are an overlong form of the zero character. They must not be
    // dropped, or the remaining "ab" would pass as a name.
    EXPECT_FALSE(Utility::IsValidUserName(std::string("ab\xC0\x80", 4)));
}

TEST(UtilityFormat, ParseFloatIntoStringWritesTwoDecimals) {
    // 0.125 is exact in binary, so it is a true tie, and it goes away from zero to "0.13";
    // rounding ties to even would give "0.12". For -0.001 the sign must vanish along with the
    // digits, giving "0.00" and not "-0.00".
    const std::pair<float, const char*> cases[] = {
        {50.0f, "50.00"}, {12.5f, "12.50"}, {7.456f, "7.46"}, {0.125f, "0.13"},
        {-0.125f, "-0.13"}, {0.0f, "0.00"}, {-0.001f, "0.00"}, {1234567.0f, "1234567.00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(Utility::ParseFloatIntoString(value), text) << value;
    // Values that are not finite have no two-decimal form and are written as zero, so no "nan" or
    // "inf" reaches the text.
    EXPECT_EQ(Utility::ParseFloatIntoString(std::numeric_limits<float>::quiet_NaN()), "0.00");
    EXPECT_EQ(Utility::ParseFloatIntoString(std::numeric_limits<float>::infinity()), "0.00");
}

// `progress` is the filled share of the current level. Counters not listed in `counts` stay at
// zero.
struct LevelCase {
    const char* name;
    std::vector<std::tuple<GameMode, MatchCounters, int>> counts;
    float level;
    float progress;
};

TEST(UtilityLevel, PointsMakeLevelsOfTwentyFive) {
    using GM = GameMode;
    using MC = MatchCounters;
    // A level takes 25 points, and an online classic win gives 5. Six wins make 30 points: one
    // full level and 5 / 25 = 0.2 of the next, so level 2. At the cap the level stops but the
    // progress does not: 2550 points less the 2500 spent on 100 levels leave 50, and 50 / 25 gives
    // 2. Callers that draw a bar must expect values above 1.
    const LevelCase cases[] = {
        {"all zero", {}, 1, 0},
        {"three online wins two quick online losses", {{GM::ONLINE, MC::ClassicWin, 3}, {GM::ONLINE, MC::QuickLose, 2}}, 1, 0.84f},
        {"one offline win drops to nothing", {{GM::OFFLINE, MC::ClassicWin, 1}}, 1, 0},
        {"thirty points", {{GM::ONLINE, MC::ClassicWin, 6}}, 2, 0.2f},
        {"offline quotients", {{GM::OFFLINE, MC::ClassicWin, 3}, {GM::OFFLINE, MC::QuickWin, 5}, {GM::OFFLINE, MC::ClassicLose, 7}, {GM::OFFLINE, MC::QuickLose, 9}}, 1, 0.24f},
        {"tournament weights", {{GM::TOURNAMENT, MC::ClassicWin, 1}, {GM::TOURNAMENT, MC::QuickWin, 1}, {GM::TOURNAMENT, MC::ClassicLose, 1}, {GM::TOURNAMENT, MC::QuickLose, 1}}, 2, 0},
        {"private room weights", {{GM::PlAY_WITH_FRIENDS, MC::QuickWin, 1}, {GM::PlAY_WITH_FRIENDS, MC::ClassicLose, 1}}, 1, 0.28f},
        {"capped at 101", {{GM::ONLINE, MC::ClassicWin, 510}}, 101, 2},  // 2550 points
    };
    for (const auto& c : cases) {
        PlayerProgressData progress;
        // `Count` returns a reference to the counter, so assigning to it fills the record.
        for (const auto& [mode, counter, n] : c.counts) progress.Count(mode, counter) = n;
        const auto [level, fill] = Utility::GetUserLevel(progress);
        EXPECT_EQ(level, c.level) << c.name;
        // The progress is a float quotient such as 21 / 25, so it is compared with a tolerance;
        // the level is a whole number and is compared exactly.
        EXPECT_NEAR(fill, c.progress, 1e-5) << c.name;
    }
}

TEST(UtilityLevel, TotalsLeavePracticeOut) {
    PlayerProgressData p;
    int value = 1;
    // Numbering the cells 1 to 16 gives each a different value, so a wrong row or column changes
    // the sums. Counting row 0 as well would give 60 wins instead of 57 and 76 losses instead of
    // 69.
    for (auto& row : p.winMatches) {
        for (auto& cell : row) cell = value++;
    }
    // Rows 1..3: wins 5+6, 9+10, 13+14; losses 7+8, 11+12, 15+16.
    EXPECT_EQ(Utility::GetTotalWinMatches(p.winMatches), 57);
    EXPECT_EQ(Utility::GetTotalLoseMatches(p.winMatches), 69);
}

TEST(UtilityOrderId, CharacterAtIndexSkipsWAndRepeatsZ) {
    std::string letters;
    // Indices 0 to 21 give a to v, 22 and 23 give x and y, and both 24 and 25 give z. An index
    // outside the range, below or above, also gives z.
    for (int i = 0; i < 26; ++i) letters += Utility::GetCharacterAtIndex(i);
    EXPECT_EQ(letters, "abcdefghijklmnopqrstuvxyzz");
    EXPECT_EQ(Utility::GetCharacterAtIndex(-1), 'z');
    EXPECT_EQ(Utility::GetCharacterAtIndex(99), 'z');
}

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `digits` and `letters` count the random characters, which come in that order after
// `expectedStart`.
struct OrderCase {
    std::string prefix;
    std::string userId;
    int limit;
    std::string expectedStart;  // what precedes the random part
    size_t digits;
    size_t letters;
};

TEST(UtilityOrderId, LengthsFollowTheLimit) {
    // Here n is the limit less the lengths of prefix and user id. With "A" and "12345", n is 14 -
    // 6 = 8: two digits, then six letters. Digits appear from n = 3 on; for 1 or 2 the room goes
    // to letters. At n = -1 the id stays whole and ends up 15 long, over the limit. At n = -3 the
    // joined text is cut to six characters and filled up to 14 again.
    const OrderCase cases[] = {
        {"A", "12345", 14, "A12345", 2, 6},
        {"A", "", 14, "A", 2, 11},
        {"B", "1234567890ab", 14, "B1234567890ab", 0, 1},       // n = 1
        {"B", "1234567890a", 14, "B1234567890a", 0, 2},         // n = 2
        {"B", "1234567890", 14, "B1234567890", 2, 1},           // n = 3
        {"B", "1234567890abc", 14, "B1234567890abc", 0, 0},     // n = 0
        {"B", "1234567890abcd", 14, "B1234567890abcd", 0, 0},   // n = -1
        {"A", "abcdefghijklmnopqrst", 14, "nopqrs", 2, 6},      // cut to the six before the last
        {"A", "1234567890abcdef", 14, "0abcde", 2, 6},          // n = -3
        {"A", "x", -10, "", 0, 0},                              // absurd limit: no crash
    };
    std::mt19937 engine(7);
    // The source must return a value from 0 to n - 1, and n has to be at least 1, or the
    // distribution's bounds would be reversed. The lambda holds the engine by reference, so each
    // draw moves the same sequence on.
    const Utility::RandomBelow random = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
    for (const auto& c : cases) {
        const std::string id = Utility::GetOrderId(c.prefix, c.userId, c.limit, random);
        const std::string label = c.prefix + c.userId + "/" + std::to_string(c.limit) + " -> " + id;
        // For a negative limit only a small size is required; the other columns of that row are
        // not used.
        if (c.limit < 0) {
            EXPECT_LE(id.size(), 2u) << label;
            continue;
        }
        // This has to be an ASSERT: the loops below index into the id by these counts and would
        // run past the end of a shorter one.
        ASSERT_EQ(id.size(), c.expectedStart.size() + c.digits + c.letters) << label;
        EXPECT_EQ(id.substr(0, c.expectedStart.size()), c.expectedStart) << label;
        for (size_t i = 0; i < c.digits; ++i) EXPECT_TRUE(IsDigit(id[c.expectedStart.size() + i])) << label;
        for (size_t i = c.expectedStart.size() + c.digits; i < id.size(); ++i) {
            EXPECT_TRUE(IsLowerLetter(id[i])) << label;
            EXPECT_NE(id[i], 'w') << label;
        }
    }
}

TEST(UtilityOrderId, ZIsDrawnTwiceAsOftenAndWNever) {
    std::mt19937 engine(11);
    const Utility::RandomBelow random = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine); };
    std::map<char, int> seen;
    for (int i = 0; i < 4000; ++i) {
        // With an empty user id the result is "A", two digits and eleven letters. Letters
        // therefore start at index 3, and 4000 ids give the 44000 counted below.
        const std::string id = Utility::GetOrderId("A", "", 14, random);
        for (size_t k = 3; k < id.size(); ++k) ++seen[id[k]];
    }
    // 44000 letters: about 1692 per letter, 3385 for z.
    EXPECT_EQ(seen.count('w'), 0u);
    // All letters except w must turn up, which makes 25 different keys.
    EXPECT_EQ(seen.size(), 25u);
    // The margins are about seven standard deviations wide, so a different seed or another
    // library's distribution should still pass, while a z drawn only as often as the others would
    // fail.
    EXPECT_GT(seen['z'], 2 * 1692 - 400);
    EXPECT_LT(seen['z'], 2 * 1692 + 400);
    EXPECT_GT(seen['a'], 1692 - 300);
    EXPECT_LT(seen['a'], 1692 + 300);
}

TEST(UtilityEncoding, EncodeWritesUnitsPlusKeyAndDecodeReverses) {
    // Each unit is written as its number plus the key, followed by "_": A is 65 + 3 = 68 and b is
    // 98 + 3 = 101. The separator also follows the last number.
    EXPECT_EQ(Utility::EncodeData("Ab", 3), "68_101_");
    EXPECT_EQ(Utility::EncodeData("", 3), "");
    // The emoji lies beyond the 16-bit range and is encoded as two numbers, so decoding must
    // collect the units before turning them into UTF-8. The negative key shows that the shift
    // works in both directions.
    const std::string texts[] = {"hello world", "\u0928\u092E\u0938\u094D\u0924\u0947", "smile \U0001F600", ""};
    for (const auto& text : texts) {
        EXPECT_EQ(Utility::DecodeData(Utility::EncodeData(text, 17), 17), text);
        EXPECT_EQ(Utility::DecodeData(Utility::EncodeData(text, -5), -5), text);
    }
}

TEST(UtilityEncoding, DecodeSkipsPiecesThatAreNotUnits) {
    EXPECT_EQ(Utility::DecodeData("__68__101_", 3), "Ab");
    // Each bad piece is skipped by itself: "x1" is no number, the long one is too large, and -4
    // less the key is below zero. The final 101 counts although no "_" follows it.
    EXPECT_EQ(Utility::DecodeData("68_x1_99999999999999999999_-4_101", 3), "Ab");
}

TEST(UtilityPicture, DuplicateTextureCopiesPixelsIntoANewPicture) {
    auto source = std::make_shared<Image>();
    source->width = 2;
    source->height = 1;
    source->rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    const ImagePtr copy = Utility::DuplicateTexture(source);
    ASSERT_TRUE(copy);
    // The copy must be a separate object, so that changing one picture leaves the other as it was.
    EXPECT_NE(copy.get(), source.get());
    EXPECT_EQ(copy->width, 2);
    EXPECT_EQ(copy->height, 1);
    EXPECT_EQ(copy->rgba, source->rgba);

    auto shortBuffer = std::make_shared<Image>();
    shortBuffer->width = 2;
    shortBuffer->height = 2;
    // A 2 by 2 picture needs 2 * 2 * 4 = 16 bytes, but only four are given. The copy gets the full
    // size, with the missing bytes set to zero, so code that trusts width and height can read all
    // of it.
    shortBuffer->rgba = {9, 9, 9, 9};
    const ImagePtr padded = Utility::DuplicateTexture(shortBuffer);
    ASSERT_TRUE(padded);
    // The size is asserted first because index 15 is read just below.
    ASSERT_EQ(padded->rgba.size(), 16u);
    EXPECT_EQ(padded->rgba[0], 9);
    EXPECT_EQ(padded->rgba[15], 0);

    // No source gives an empty pointer back, not an empty picture, so callers have to test the
    // result.
    EXPECT_FALSE(Utility::DuplicateTexture(nullptr));
}

TEST(UnicodeTextUnits, RoundTripsAndCountsSixteenBitUnits) {
    EXPECT_EQ(UnicodeText::Length("abc"), 3u);
    EXPECT_EQ(UnicodeText::Length("\u0966"), 1u);
    EXPECT_EQ(UnicodeText::Length("\U0001F600"), 2u);
    // These characters take one, two, three and four bytes in UTF-8, so the round trip covers each
    // encoded length.
    EXPECT_EQ(UnicodeText::ToUtf8(UnicodeText::ToUtf16("a\u00E9\u0966\U0001F600")), "a\u00E9\u0966\U0001F600");
    // Overlong, truncated and surrogate encodings become replacement characters.
    EXPECT_EQ(UnicodeText::ToUtf16(std::string("\xC0\xAF", 2)), std::u16string(u"\uFFFD\uFFFD"));
    EXPECT_EQ(UnicodeText::ToUtf16(std::string("\xE0\xA4", 2)), std::u16string(u"\uFFFD\uFFFD"));
    // A surrogate written as three UTF-8 bytes gives one unit for each byte, not a single unit for
    // the whole sequence.
    EXPECT_EQ(UnicodeText::ToUtf16(std::string("\xED\xA0\x80", 3)).size(), 3u);
    // In the other direction a lone surrogate has no UTF-8 form, so it too becomes the replacement
    // character.
    EXPECT_EQ(UnicodeText::ToUtf8(std::u16string(1, char16_t(0xD800))), "\uFFFD");
}

}  // namespace
}  // namespace zentari
