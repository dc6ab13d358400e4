// The shipped catalogues: the English one lists every text of every template, each other one
// translates every English key (the build checks that too), and the language chosen at start
// follows this run's setting, the player's choice, the device, then English.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Config.h"
#include "platform/Json.h"
#include "platform/TextCatalogue.h"
#include "platform/headless/HeadlessHost.h"
#include "session/GameLanguage.h"

namespace zentari {
namespace {

// The root comes from a build-time definition, so the tests find the assets from any working
// directory.
const std::filesystem::path kAssets = std::filesystem::path(ZENTARI_SOURCE_DIR) / "assets";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, so
// callers see missing and empty files alike.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A catalogue that cannot be read fails the test but still returns an empty one, because ASSERT
// macros cannot be used in a function that returns a value.
TextCatalogue Catalogue(const char* name) {
    std::string error;
    std::optional<TextCatalogue> catalogue = TextCatalogue::Read(ReadAll(kAssets / "lang" / name), &error);
    EXPECT_TRUE(catalogue) << name << ": " << error;
    return catalogue.value_or(TextCatalogue{});
}

// Two ASCII letters in a row count as words: "OK" does, "x2" and "1.0" do not. The casts matter
// because isalpha is undefined for negative char values, and writing i + 1 < size avoids wrapping
// below zero on an empty text.
bool HasWords(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (std::isalpha(static_cast<unsigned char>(text[i])) && std::isalpha(static_cast<unsigned char>(text[i + 1]))) return true;
    return false;
}

// Gathers texts depth first. A node may have a text part, an input part, both or neither, and
// whatever is absent or not a string is skipped.
void TemplateTexts(const JsonValue& node, std::vector<std::string>& out) {
    for (const char* part : {"text", "input"}) {
        const auto it = node.find(part);
        if (it == node.end() || !it->is_object()) continue;
        for (const char* key : {"content", "placeholder"})
            if (const auto v = it->find(key); v != it->end() && v->is_string()) out.push_back(v->get<std::string>());
    }
    if (const auto children = node.find("children"); children != node.end() && children->is_array())
        for (const JsonValue& child : *children) TemplateTexts(child, out);
}

TEST(CataloguesTest, TheEnglishCatalogueHasEveryTemplateText) {
    TextCatalogue english = Catalogue("en.pot");
    // Every key as its own translation: Has() then says whether a text is listed.
    std::string identity;
    // Keys come back unescaped, so quotes, newlines and backslashes are escaped again before they
    // are written as catalogue source. The key Say "hi" becomes msgid "Say \"hi\"", where a bare
    // quote would end the string early.
    for (const std::string& key : english.Keys()) {
        std::string quoted;
        for (char c : key) quoted += c == '"' ? std::string("\\\"") : c == '\n' ? std::string("\\n") : c == '\\' ? std::string("\\\\") : std::string(1, c);
        identity += "msgid \"" + quoted + "\"\nmsgstr \"" + quoted + "\"\n";
    }
    const std::optional<TextCatalogue> listed = TextCatalogue::Read(identity, nullptr);
    ASSERT_TRUE(listed);
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "templates")) {
        std::vector<std::string> texts;
        TemplateTexts(ParseJson(ReadAll(entry.path())).value_or(JsonValue()), texts);
        for (const std::string& text : texts) {
            if (!HasWords(text)) continue;
            EXPECT_TRUE(listed->Has(text)) << entry.path().filename() << ": \"" << text
                                           << "\" is not in en.pot (run tools/lang/extract.py)";
        }
    }
}

TEST(CataloguesTest, EveryShippedCatalogueTranslatesEveryEnglishText) {
    const TextCatalogue english = Catalogue("en.pot");
    // Without this floor, an empty or nearly empty English catalogue would leave no gaps to find
    // and the loop below would pass for nothing.
    ASSERT_GT(english.Keys().size(), 100u);
    for (const auto& entry : std::filesystem::directory_iterator(kAssets / "lang")) {
        if (entry.path().extension() != ".po") continue;
        const TextCatalogue other = Catalogue(entry.path().filename().c_str());
        EXPECT_EQ(TextCatalogue::Gaps(english, other), std::vector<std::string>{}) << entry.path().filename();
        EXPECT_FALSE(other.HeaderField("Language-Name").empty()) << entry.path().filename();
    }
}

class LanguageChoiceTest : public ::testing::Test {
protected:
    // The setting and the current language are reached through static calls and outlast the
    // fixture, so both are put back for the tests that follow.
    void TearDown() override {
        Config::Set("language", "");
        GameLanguage::Apply(GameLanguage::ENGLISH);
    }
    HeadlessHost host;
};

// Each step takes away one source. With no setting the player's "hi" wins, "en" as setting
// overrides it, and "ta" is passed over for lack of a catalogue. Names shaped like paths are
// treated as no choice at all. A failed Apply does not keep the previous language: after "hi", the
// refused "ta" leaves English showing.
TEST_F(LanguageChoiceTest, ThisRunsSettingThenThePlayersChoiceThenEnglish) {
    EXPECT_EQ(GameLanguage::Available(), (std::vector<std::string>{"en", "hi"}));
    EXPECT_EQ(GameLanguage::NameOf("hi"), "हिन्दी");
    Config::Set("language", "");
    EXPECT_EQ(GameLanguage::Choose("hi"), "hi");
    Config::Set("language", "en");
    EXPECT_EQ(GameLanguage::Choose("hi"), "en");
    Config::Set("language", "ta");  // no catalogue: the next in line
    EXPECT_EQ(GameLanguage::Choose("hi"), "hi");
    Config::Set("language", "../x");
    EXPECT_EQ(GameLanguage::Choose("../../etc/passwd"), GameLanguage::Choose(""));
    EXPECT_TRUE(GameLanguage::Apply("hi"));
    EXPECT_EQ(ShownText("You win"), "आप जीते");
    EXPECT_FALSE(GameLanguage::Apply("ta"));
    EXPECT_EQ(TextLanguage(), "en");
    EXPECT_EQ(ShownText("You win"), "You win");
}

}  // namespace
}  // namespace zentari
