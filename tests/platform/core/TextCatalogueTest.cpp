// The catalogue of one language: the file format (with the line of a fault), whole texts and
// patterns with named parts (in any order, a part that is a text of its own translated too),
// texts of several lines, and what the English catalogue has that another lacks.
#include "platform/TextCatalogue.h"

#include <gtest/gtest.h>

#include "support/CaseName.h"

namespace zentari {
namespace {

// Each entry serves a case below: a plain text, a text used as a part, patterns, parts in a
// changed order, escapes and an empty translation. The entry with the empty msgid is the header,
// whose lines are read as fields.
const char* const kHindi = R"(# test
msgid ""
msgstr "Language: hi\nLanguage-Name: हिन्दी\n"

msgid "You win"
msgstr "आप जीते"

msgid "Pending"
msgstr "लंबित"

msgid "Status : {status}"
msgstr "स्थिति : {status}"

msgid "Date - {day}/{month}/{year}"
msgstr "{year}年{month}月{day}日"

msgid "Say \"hi\"\nnow"
msgstr "कहो \"नमस्ते\"\nअभी"

msgid "Not yet"
msgstr ""

msgid "Check failed: {why}."
msgstr "जाँच विफल: {why}।"

msgid "turn {turn} showed {seen}"
msgstr "बारी {turn} में {seen}"
)";

TextCatalogue Hindi() {
    std::string error;
    std::optional<TextCatalogue> catalogue = TextCatalogue::Read(kHindi, &error);
    // EXPECT and not ASSERT, since ASSERT returns without a value and so compiles only in a void
    // function. On failure the tests go on with an empty catalogue.
    EXPECT_TRUE(catalogue) << error;
    return catalogue.value_or(TextCatalogue{});
}

TEST(TextCatalogueTest, TranslatesWholeTextsPatternsAndLines) {
    const TextCatalogue hi = Hindi();
    EXPECT_EQ(hi.Translate("You win"), "आप जीते");
    EXPECT_EQ(hi.Translate("You win!"), "You win!") << "only the exact text";
    // The pattern captures status = "Pending", which is itself a key and is translated before it
    // is put in. "Failed" below is no key, so it goes in unchanged.
    EXPECT_EQ(hi.Translate("Status : Pending"), "स्थिति : लंबित") << "a part that is a text of its own";
    EXPECT_EQ(hi.Translate("Status : Failed"), "स्थिति : Failed");
    EXPECT_EQ(hi.Translate("Status : "), "स्थिति : ") << "an empty part";
    EXPECT_EQ(hi.Translate("Date - 5/3/2024"), "2024年3月5日") << "parts in another order";
    // Each line is looked up by itself, so "Player 7", which matches nothing, stays in English
    // between two translated lines.
    EXPECT_EQ(hi.Translate("You win\nPlayer 7\nStatus : Pending"), "आप जीते\nPlayer 7\nस्थिति : लंबित");
    EXPECT_EQ(hi.Translate("Say \"hi\"\nnow"), "कहो \"नमस्ते\"\nअभी") << "escapes, line by line";
    EXPECT_EQ(hi.Translate("Not yet"), "Not yet") << "an empty translation leaves the English";
    // The part why is "turn 4 showed 6", which matches another pattern with turn = 4 and seen = 6,
    // so translation goes one level deeper.
    EXPECT_EQ(hi.Translate("Check failed: turn 4 showed 6."), "जाँच विफल: बारी 4 में 6।") << "a part that is a pattern";
    EXPECT_EQ(hi.Translate("Check failed: no reason."), "जाँच विफल: no reason।");
    EXPECT_TRUE(hi.Has("You win\nStatus : x"));
    // One line without a translation makes the answer false for the whole text; an empty msgstr
    // counts as none.
    EXPECT_FALSE(hi.Has("You win\nNot yet"));
    EXPECT_EQ(hi.HeaderField("Language-Name"), "हिन्दी");
    EXPECT_EQ(hi.HeaderField("Plural-Forms"), "");
}

TEST(TextCatalogueTest, TheShownTextFollowsTheCurrentCatalogue) {
    const std::string english = "You win";
    // The current catalogue is shared by the whole process, so the test sets English again below
    // and leaves nothing behind for other tests.
    SetTextCatalogue(std::make_shared<const TextCatalogue>(Hindi()), "hi");
    EXPECT_EQ(TextLanguage(), "hi");
    EXPECT_EQ(ShownText(english), "आप जीते");
    // A text that merely contains a key is not a match: only a whole line is replaced.
    EXPECT_EQ(ShownText("Server says: You win"), "Server says: You win") << "a server's text passes through";
    SetTextCatalogue(nullptr, "en");
    EXPECT_EQ(ShownText(english), "You win");
    EXPECT_EQ(TextLanguage(), "en");
}

struct BadFile {
    std::string name;
    std::string text;
    // The cases check for a fragment, so the rest of the wording may change freely.
    std::string error;  // a part of it
};

class TextCatalogueFaultTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(TextCatalogueFaultTest, IsRefusedNamingTheLine) {
    std::string error;
    EXPECT_FALSE(TextCatalogue::Read(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// Lines are counted from 1. PartNotInTheKey fails because the translation asks for {prize} while
// the key supplies only {amount}. PartsAlone is refused because a key made of parts and a slash
// would match unrelated texts such as "5 / 3".
INSTANTIATE_TEST_SUITE_P(
    Files, TextCatalogueFaultTest,
    ::testing::Values(BadFile{"StrayLine", "msgid \"a\"\nmsgstr \"b\"\nhello\n", "line 3: a line must start"},
                      BadFile{"MsgstrFirst", "msgstr \"b\"\n", "line 1: msgstr without a msgid"},
                      BadFile{"TwoIds", "msgid \"a\"\nmsgid \"b\"\n", "line 2: msgid without its msgstr"},
                      BadFile{"NoTranslationAtTheEnd", "msgid \"a\"\n", "the last msgid has no msgstr"},
                      BadFile{"UnclosedQuote", "msgid \"a\nmsgstr \"b\"\n", "line 1: the text of msgid"},
                      BadFile{"UnknownEscape", "msgid \"a\\q\"\nmsgstr \"b\"\n", "line 1"},
                      BadFile{"Twice", "msgid \"a\"\nmsgstr \"b\"\nmsgid \"a\"\nmsgstr \"c\"\n", "listed twice"},
                      BadFile{"UnclosedPart", "msgid \"Win {amount\"\nmsgstr \"x\"\n", "not closed"},
                      BadFile{"PartNotInTheKey", "msgid \"Win {amount}\"\nmsgstr \"{prize}\"\n", "names {prize}"},
                      BadFile{"PartsAlone", "msgid \"{a} / {b}\"\nmsgstr \"{b} / {a}\"\n", "no words of its own"}),
    CaseName());

TEST(TextCatalogueTest, GapsNameEveryEnglishKeyMissingOrUntranslated) {
    // The English catalogue leaves its translations empty: its keys alone say what another
    // language must have. Read also takes a null error pointer.
    const std::optional<TextCatalogue> english =
        TextCatalogue::Read("msgid \"You win\"\nmsgstr \"\"\nmsgid \"Not yet\"\nmsgstr \"\"\nmsgid \"New\"\nmsgstr \"\"\n", nullptr);
    ASSERT_TRUE(english);
    // "You win" is translated and not reported, "Not yet" is present but empty, and "New" has no
    // entry at all.
    EXPECT_EQ(TextCatalogue::Gaps(*english, Hindi()), (std::vector<std::string>{"not translated: Not yet", "missing: New"}));
    // Compared with itself, every key is present but untranslated, hence all three.
    EXPECT_TRUE(TextCatalogue::Gaps(*english, *english).size() == 3u);
}

TEST(TextCatalogueTest, DevanagariIsFoundByItsLetters) {
    EXPECT_TRUE(HasDevanagari("Paytm वॉलेट"));
    // The last code point of the Devanagari block. The Bengali letter below starts with the same
    // byte E0, so the check has to look beyond the first byte.
    EXPECT_TRUE(HasDevanagari("\xE0\xA5\xBF"));  // U+097F
    EXPECT_FALSE(HasDevanagari("Paytm ₹100 …"));
    EXPECT_FALSE(HasDevanagari("\xE0\xA6\x85"));  // Bengali
}

}  // namespace
}  // namespace zentari
