/*
 * Reads a catalogue of msgid/msgstr pairs and turns English text into another language with it.
 * Read parses the whole file or fails with a line number; plain keys become exact entries, and
 * keys with {parts} become patterns split into literals and names. Translate tries the whole text,
 * then goes line by line through Line, which uses those entries and the Match helper. At the end
 * sits one process-wide current catalogue: SetTextCatalogue installs it, and ShownText translates
 * through it and remembers the results until the next SetTextCatalogue or a full table.
 */
#include "platform/TextCatalogue.h"

#include <algorithm>
#include <unordered_map>

namespace zentari {

namespace {

// A quoted text of a catalogue line: the characters between the quotes with \" \\ \n \t undone.
std::optional<std::string> Unquote(std::string_view text) {
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        char c = text[i];
        // A bare quote inside means the line holds more than one quoted text, as in "a" "b", so
        // the whole line is refused.
        if (c == '"') return std::nullopt;
        if (c == '\\') {
            // The backslash must have a partner before the closing quote: in "a\" it sits at index
            // 2 of 4 characters, 2 + 2 reaches the size, and the text is refused because its last
            // quote is the escaped one.
            if (i + 2 >= text.size()) return std::nullopt;
            switch (text[++i]) {
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                default: return std::nullopt;
            }
        }
        out += c;
    }
    return out;
}

// Strips carriage returns along with blanks, so files with CRLF line ends parse the same. The
// result is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits "Amount : {amount}" into its literals and part names; false when a brace is unmatched.
bool SplitPattern(const std::string& key, std::vector<std::string>& literals, std::vector<std::string>& names) {
    // There is one literal more than there are names, empty where a part touches an end or another
    // part: "Amount : {amount}" gives the literals "Amount : " and "" and the name "amount". Match
    // relies on this to pair part k - 1 with the literal after it.
    literals.assign(1, "");
    names.clear();
    for (size_t i = 0; i < key.size(); ++i) {
        if (key[i] == '{') {
            const size_t close = key.find('}', i);
            // An empty name "{}" is refused like an unclosed brace, since a translation could not
            // refer to it.
            if (close == std::string::npos || close == i + 1) return false;
            names.push_back(key.substr(i + 1, close - i - 1));
            literals.emplace_back();
            i = close;
        } else if (key[i] == '}') {
            return false;
        } else {
            literals.back() += key[i];
        }
    }
    return true;
}

// Matches the line against a pattern's literals, each part taking the text up to the first
// place the next literal follows (the last literal ends the line); the parts' texts, or nullopt.
std::optional<std::vector<std::string>> Match(std::string_view line, const std::vector<std::string>& literals) {
    // Works from left to right without going back: once a part has taken its text, a later
    // mismatch fails the whole match. For "Amount : 50" the first literal ends at 9, the empty
    // last literal is placed at 11, and the part is "50".
    if (!line.starts_with(literals.front())) return std::nullopt;
    std::vector<std::string> parts;
    size_t at = literals.front().size();
    for (size_t k = 1; k < literals.size(); ++k) {
        const std::string& next = literals[k];
        size_t found;
        // The size test keeps the last literal from overlapping text that earlier literals have
        // already used; without it, found could fall below at.
        if (k == literals.size() - 1) {
            // The last literal closes the line.
            if (line.size() < at + next.size() || line.substr(line.size() - next.size()) != next) return std::nullopt;
            found = line.size() - next.size();
        } else {
            // An empty literal between two touching parts matches at once, so the first of the two
            // parts gets empty text.
            found = next.empty() ? at : line.find(next, at);
            if (found == std::string_view::npos) return std::nullopt;
        }
        parts.emplace_back(line.substr(at, found - at));
        at = found + next.size();
    }
    return parts;
}

struct Current {
    std::shared_ptr<const TextCatalogue> catalogue;
    std::string code = "en";
    std::unordered_map<std::string, std::string> shown;  // content -> what is drawn
};

// Built on first use. Its fields have no lock, so setting the catalogue and asking for shown texts
// belong on one thread.
Current& Active() {
    static Current current;
    return current;
}

// Counted in entries. At this size ShownText empties the whole table, and the texts still in use
// are translated once more.
constexpr size_t kShownCacheLimit = 4096;

}  // namespace

// `id` holds the msgid that waits for its msgstr, so the two must alternate; comments and blank
// lines may stand between them. The first error ends the reading and nothing of the catalogue is
// returned.
std::optional<TextCatalogue> TextCatalogue::Read(std::string_view text, std::string* error) {
    TextCatalogue out;
    std::optional<std::string> id;
    size_t number = 0;
    // `number` is captured by reference, so the message names the line being read, counted from 1
    // with blank and comment lines included.
    auto fail = [&](const std::string& why) -> std::optional<TextCatalogue> {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with("msgid ")) {
            if (id) return fail("msgid without its msgstr");
            id = Unquote(Trim(line.substr(6)));
            if (!id) return fail("the text of msgid is not one quoted line");
            continue;
        }
        if (line.starts_with("msgstr ")) {
            if (!id) return fail("msgstr without a msgid before it");
            const std::optional<std::string> translation = Unquote(Trim(line.substr(7)));
            if (!translation) return fail("the text of msgstr is not one quoted line");
            // Takes the key and empties `id` in one step, so the next msgid is accepted and a
            // second msgstr is refused.
            const std::string key = *std::exchange(id, std::nullopt);
            if (key.empty()) {  // the file's header entry
                out.header_ = *translation;
                continue;
            }
            if (out.whole_.contains(key) ||
                std::find(out.keys_.begin(), out.keys_.end(), key) != out.keys_.end())
                return fail("\"" + key + "\" is listed twice");
            // Recorded before the translation is looked at, so that untranslated keys also count
            // as duplicates and Gaps can tell them from missing ones.
            out.keys_.push_back(key);
            // An empty translation is only noted. It enters neither the exact entries nor the
            // patterns, so lookups leave the English text standing.
            if (translation->empty()) {
                out.untranslated_.push_back(key);
                continue;
            }
            std::vector<std::string> literals, names;
            if (!SplitPattern(key, literals, names)) return fail("a brace of \"" + key + "\" is not closed");
            if (names.empty()) {
                out.whole_.emplace(key, *translation);
                continue;
            }
            // A key of parts alone would take every text of the game.
            if (std::none_of(literals.begin(), literals.end(), [](const std::string& l) {
                    // Just ASCII letters count as words: "{a} : {b}" has the literals "", " : "
                    // and "", and is refused.
                    return std::any_of(l.begin(), l.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
                }))
                return fail("the pattern \"" + key + "\" has no words of its own");
            // A translation may reorder, repeat or leave out parts, but may not name an unknown
            // one. Line depends on both checks here: it looks for the closing brace and the name's
            // index without testing for failure.
            std::vector<std::string> used, unusedLiterals;
            if (!SplitPattern(*translation, unusedLiterals, used)) return fail("a brace of the translation of \"" + key + "\" is not closed");
            for (const std::string& name : used)
                if (std::find(names.begin(), names.end(), name) == names.end())
                    return fail("the translation of \"" + key + "\" names {" + name + "}, which the key does not have");
            out.patterns_.push_back({std::move(literals), std::move(names), *translation});
            continue;
        }
        return fail("a line must start with msgid, msgstr or #");
    }
    if (id) return fail("the last msgid has no msgstr");
    return out;
}

// Exact entries win over patterns, and among patterns the one listed first in the file wins, so a
// narrower pattern has to stand before a broader one that also fits.
std::optional<std::string> TextCatalogue::Line(std::string_view line) const {
    if (const auto it = whole_.find(line); it != whole_.end()) return it->second;
    for (const Pattern& p : patterns_) {
        const std::optional<std::vector<std::string>> parts = Match(line, p.literals);
        if (!parts) continue;
        std::string out;
        for (size_t i = 0; i < p.translation.size(); ++i) {
            if (p.translation[i] == '{') {
                const size_t close = p.translation.find('}', i);
                // Parts are found by name and not by position: with the key "{a} of {b}" and the
                // translation "{b}: {a}", the line "2 of 5" becomes "5: 2".
                const std::string name = p.translation.substr(i + 1, close - i - 1);
                const size_t k = static_cast<size_t>(std::find(p.names.begin(), p.names.end(), name) - p.names.begin());
                // A part that is itself one of the game's texts ("Status : {status}") is shown in
                // the language too; it is shorter than the line, so this ends.
                const std::string& part = (*parts)[k];
                const std::optional<std::string> inner = part.size() < line.size() ? Line(part) : std::nullopt;
                out += inner ? *inner : part;
                i = close;
            } else {
                out += p.translation[i];
            }
        }
        return out;
    }
    return std::nullopt;
}

// The whole text goes first so that a key containing \n can translate several lines as one.
// Otherwise each line is looked up alone, and one without an entry stays in English among
// translated neighbours.
std::string TextCatalogue::Translate(std::string_view english) const {
    if (const auto it = whole_.find(english); it != whole_.end()) return it->second;
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t end = english.find('\n', start);
        const std::string_view line = english.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::optional<std::string> translated = Line(line);
        out += translated ? *translated : std::string(line);
        // Tested after the line is added, so a text ending in a newline gets its empty last line
        // and keeps that newline.
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// Follows the same steps as Translate but demands an entry for each line that is not empty; a key
// with an empty translation does not count. An empty text is reported as covered.
bool TextCatalogue::Has(std::string_view english) const {
    if (whole_.contains(english)) return true;
    size_t start = 0;
    while (true) {
        const size_t end = english.find('\n', start);
        const std::string_view line = english.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && !Line(line)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Goes through the keys of `english` in file order; keys that exist only in `other` are not
// reported.
std::vector<std::string> TextCatalogue::Gaps(const TextCatalogue& english, const TextCatalogue& other) {
    std::vector<std::string> gaps;
    for (const std::string& key : english.keys_) {
        if (std::find(other.keys_.begin(), other.keys_.end(), key) == other.keys_.end()) gaps.push_back("missing: " + key);
        else if (std::find(other.untranslated_.begin(), other.untranslated_.end(), key) != other.untranslated_.end())
            gaps.push_back("not translated: " + key);
    }
    return gaps;
}

// Unquote has already turned the header's \n into real line ends. The first matching field wins,
// and a missing field gives the same "" as an empty one.
std::string TextCatalogue::HeaderField(std::string_view name) const {
    size_t start = 0;
    while (start < header_.size()) {
        size_t end = header_.find('\n', start);
        if (end == std::string::npos) end = header_.size();
        const std::string_view line(header_.data() + start, end - start);
        // The size test comes first so that the index is valid. Requiring the colon right after
        // the name keeps "Language" from matching "Language-Team: x".
        if (line.size() > name.size() && line.starts_with(name) && line[name.size()] == ':')
            return std::string(Trim(line.substr(name.size() + 1)));
        start = end + 1;
    }
    return "";
}

// A null catalogue switches translation off. The remembered texts came from the previous catalogue
// and must go with it.
void SetTextCatalogue(std::shared_ptr<const TextCatalogue> catalogue, std::string languageCode) {
    Current& current = Active();
    current.catalogue = std::move(catalogue);
    current.code = languageCode.empty() ? "en" : std::move(languageCode);
    current.shown.clear();
}

const std::string& TextLanguage() { return Active().code; }

// The reference is either to `content` itself or to an entry of the table, so copy the text if it
// must outlast the argument, a later call that empties the table, or a change of catalogue.
const std::string& ShownText(const std::string& content) {
    Current& current = Active();
    if (!current.catalogue || content.empty()) return content;
    if (const auto it = current.shown.find(content); it != current.shown.end()) return it->second;
    // Texts that change every second (timers) would grow the table without end.
    if (current.shown.size() >= kShownCacheLimit) current.shown.clear();
    return current.shown.emplace(content, current.catalogue->Translate(content)).first->second;
}

// Two bytes decide: A4 and A5 after E0 cover the block with all their third bytes. The casts
// matter where char is signed, as 0xE0 would otherwise compare as a negative number.
bool HasDevanagari(std::string_view utf8) {
    // U+0900..U+097F are E0 A4 80 .. E0 A5 BF in UTF-8.
    for (size_t i = 0; i + 1 < utf8.size(); ++i)
        if (static_cast<unsigned char>(utf8[i]) == 0xE0 &&
            (static_cast<unsigned char>(utf8[i + 1]) == 0xA4 || static_cast<unsigned char>(utf8[i + 1]) == 0xA5))
            return true;
    return false;
}

}  // namespace zentari
