#pragma once
// The texts of one language, keyed by the game's English texts (assets/lang/<code>.po; the format
// is described in assets/lang/README.md), and the one place every drawn text passes through them.
//
// A key is either a whole text ("You win") or a pattern with named parts ("Amount : {amount}");
// a pattern's translation may put its parts in any order ("{day}/{month}/{year}"). A text of
// several lines is looked up whole, else line by line. A text with no entry is shown as it is:
// names, amounts and the servers' own messages pass through unchanged.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentari {

class TextCatalogue {
public:
    // Reads the text of a catalogue file; nullopt with error set (naming the line) when it is not
    // in the format. Entries with an empty translation are left out.
    static std::optional<TextCatalogue> Read(std::string_view text, std::string* error);

    // The keys in file order, translated or not (the English catalogue has only keys).
    const std::vector<std::string>& Keys() const { return keys_; }
    // The text in this language; the text itself when there is no entry for it.
    std::string Translate(std::string_view english) const;
    // Whether a text (every line of it) has an entry.
    bool Has(std::string_view english) const;
    // What a catalogue lacks against the English one: every key of `english` it does not list,
    // or lists without a translation, as one line each ("missing: ...", "not translated: ...").
    static std::vector<std::string> Gaps(const TextCatalogue& english, const TextCatalogue& other);
    // A field of the file's header entry ("Language-Name: हिन्दी"), "" when absent.
    std::string HeaderField(std::string_view name) const;

private:
    std::optional<std::string> Line(std::string_view line) const;

    struct Pattern {
        std::vector<std::string> literals;  // around the parts: literals.size() == names.size() + 1
        std::vector<std::string> names;
        std::string translation;
    };
    std::string header_;
    std::vector<std::string> keys_;
    std::vector<std::string> untranslated_;
    std::map<std::string, std::string, std::less<>> whole_;
    std::vector<Pattern> patterns_;
};

// The catalogue every drawn text goes through (none: the English texts as they are), and its
// language code ("en", "hi"). Frame thread only.
void SetTextCatalogue(std::shared_ptr<const TextCatalogue> catalogue, std::string languageCode);
const std::string& TextLanguage();
// What a text element shows: the content translated by the current catalogue.
const std::string& ShownText(const std::string& content);

// Whether a text holds Devanagari letters (and so is drawn with the Devanagari face and shaping).
bool HasDevanagari(std::string_view utf8);

}  // namespace zentari
