/*
 * Scans a page once from left to right and collects its title, links and forms with their fields
 * and submit buttons. Parse jumps from one '<' to the next, has ReadTag split the tag into name
 * and attributes, and remembers the form that is open, since inputs, buttons and text areas count
 * only inside one. FindClosing and VisibleText supply the text between a pair of tags. Attribute
 * values and text go through DecodeEntities, and the result holds its own copies, so the caller's
 * text need not outlive the call.
 */
#include "platform/device/HtmlPage.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

namespace zentari {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Writes one code point as one to four bytes. Zero, surrogates and values above 0x10FFFF become
// U+FFFD, so the output stays valid UTF-8. Example: 0xE9 is below 0x800, giving 0xC0 | 3 = 0xC3
// and 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Visible text: tags dropped, entities decoded, runs of blanks as one space, trimmed.
std::string VisibleText(std::string_view html) {
    std::string raw;
    bool inTag = false;
    for (char c : html) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) raw += c;
    }
    // Entities are decoded only after the tags are gone, so "&lt;b&gt;" survives as the visible
    // text "<b>".
    const std::string decoded = HtmlPage::DecodeEntities(raw);
    std::string out;
    bool space = false;
    for (char c : decoded) {
        if (IsSpace(c)) {
            // A blank is only remembered here, and only once there is output; it is written before
            // the next visible character. So both ends are trimmed: "  a \n b " becomes "a b".
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

struct Tag {
    std::string name;  // lower case, without '/'
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names lower case, values decoded
    size_t end = 0;  // index just after '>'

    // Gives "" for a missing attribute as well as an empty one; Has tells the two apart.
    std::string Attr(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? std::string() : it->second;
    }
    bool Has(const std::string& key) const { return attributes.count(key) != 0; }
};

// Reads the tag that starts at html[at] == '<'; nullopt when it is not a tag.
std::optional<Tag> ReadTag(std::string_view html, size_t at) {
    size_t i = at + 1;
    Tag tag;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) || html[i] == '-')) ++i;
    // Without a name, as in "< 5" or "<!doctype", this is no tag, and Parse moves on by one
    // character.
    if (i == nameStart) return std::nullopt;
    tag.name = Lower(html.substr(nameStart, i - nameStart));
    // Each round reads one attribute, with or without a value. A stray '=' gives an empty key but
    // is still consumed, so the loop moves forward on every input. Running out of text before '>'
    // means no tag.
    while (i < html.size()) {
        while (i < html.size() && (IsSpace(html[i]) || html[i] == '/')) ++i;
        if (i >= html.size()) return std::nullopt;
        if (html[i] == '>') {
            tag.end = i + 1;
            return tag;
        }
        const size_t keyStart = i;
        while (i < html.size() && !IsSpace(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/') ++i;
        std::string key = Lower(html.substr(keyStart, i - keyStart));
        while (i < html.size() && IsSpace(html[i])) ++i;
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && IsSpace(html[i])) ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // Inside quotes '>' and blanks belong to the value; a quote that is never closed
                // makes the whole tag unreadable.
                const size_t close = html.find(quote, i);
                if (close == std::string_view::npos) return std::nullopt;
                value = HtmlPage::DecodeEntities(html.substr(i, close - i));
                i = close + 1;
            } else {
                // An unquoted value ends only at a blank or '>', so the slashes in href=/a/b are
                // kept.
                const size_t valueStart = i;
                while (i < html.size() && !IsSpace(html[i]) && html[i] != '>') ++i;
                value = HtmlPage::DecodeEntities(html.substr(valueStart, i - valueStart));
            }
        }
        // When an attribute is repeated, the first one wins.
        if (!key.empty() && !tag.attributes.count(key)) tag.attributes.emplace(std::move(key), std::move(value));
    }
    return std::nullopt;
}

// Index of the closing tag "</name" at or after `from` (case-insensitive); npos when none.
size_t FindClosing(std::string_view html, size_t from, const std::string& name) {
    const std::string needle = "</" + name;
    for (size_t i = html.find('<', from); i != std::string_view::npos; i = html.find('<', i + 1)) {
        if (i + needle.size() <= html.size() && Lower(html.substr(i, needle.size())) == needle) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string HtmlPage::DecodeEntities(std::string_view text) {
    // The transparent comparison std::less<> lets find take a string_view without building a
    // string. A non-breaking space becomes an ordinary one, so VisibleText collapses it too.
    static const std::map<std::string, std::string, std::less<>> named = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i + 1);
        // A ';' more than ten characters on is not taken as the end of a reference, so a plain '&'
        // in running text is copied as it is.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        const std::string_view body = text.substr(i + 1, semi - i - 1);
        if (!body.empty() && body[0] == '#') {
            // Example: "&#x41;" has the body "#x41"; the digits "41" read in base 16 give 65,
            // which is "A". Without the x the digits are decimal.
            const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
            const std::string digits(body.substr(hex ? 2 : 1));
            char* end = nullptr;
            const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // The number must use up all the digits, so "&#12z;" stays as written. A number too
            // large for strtoul comes back as its maximum, which AppendUtf8 turns into U+FFFD.
            if (!digits.empty() && end && *end == '\0') {
                AppendUtf8(out, cp);
                i = semi + 1;
                continue;
            }
        } else if (auto it = named.find(body); it != named.end()) {
            out += it->second;
            i = semi + 1;
            continue;
        }
        // For an unknown reference only the '&' is copied here; the rest follows as ordinary text
        // in the next rounds.
        out += text[i++];
    }
    return out;
}

HtmlPage HtmlPage::Parse(std::string_view html) {
    HtmlPage page;
    // Points into page.forms. Growing that vector can move its elements, so the pointer is set
    // anew right after each push_back.
    HtmlForm* form = nullptr;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // Comments are skipped whole so that tags inside them do not count; one that is never
        // closed ends the scan.
        if (html.substr(i, 4) == "<!--") {
            const size_t close = html.find("-->", i + 4);
            if (close == std::string_view::npos) break;
            i = close + 3;
            continue;
        }
        std::optional<Tag> tag = ReadTag(html, i);
        if (!tag) {
            ++i;
            continue;
        }
        i = tag->end;
        const std::string& name = tag->name;
        if (tag->closing) {
            if (name == "form") form = nullptr;
            continue;
        }
        if (name == "script" || name == "style" || name == "title" || name == "textarea") {
            // Raw text up to the closing tag.
            const size_t close = FindClosing(html, i, name);
            // Without a closing tag the rest of the page is taken as the content, and the scan
            // stops below.
            const std::string_view inner = html.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i);
            if (name == "title" && page.title.empty()) page.title = VisibleText(inner);
            if (name == "textarea" && form && tag->Has("name")) {
                form->fields.push_back({tag->Attr("name"), DecodeEntities(inner), "textarea"});
            }
            if (close == std::string_view::npos) break;
            // Goes on at the closing tag itself, which the next round reads and ignores.
            i = close;
        } else if (name == "a") {
            if (!tag->Has("href")) continue;
            const size_t close = FindClosing(html, i, "a");
            // The position stays just after the opening tag, so tags inside the link are still
            // scanned. A link that is never closed gets an empty text.
            page.links.push_back({tag->Attr("href"), VisibleText(html.substr(i, close == std::string_view::npos ? 0 : close - i))});
        } else if (name == "form") {
            HtmlForm made;
            made.action = tag->Attr("action");
            // Every method other than "post", including a missing one, counts as "get".
            made.method = Lower(tag->Attr("method")) == "post" ? "post" : "get";
            page.forms.push_back(std::move(made));
            form = &page.forms.back();
        } else if (name == "input" && form) {
            std::string type = Lower(tag->Attr("type"));
            if (type.empty()) type = "text";
            if (type == "submit" || type == "image") {
                // A submit input has no inner text, so its value serves both as what is sent and
                // as the label.
                const std::string value = tag->Has("value") ? tag->Attr("value") : std::string("Submit");
                form->buttons.push_back({tag->Attr("name"), value, value});
            } else if (type == "button" || type == "reset" || type == "file") {
                // These kinds add neither a field nor a button to the form.
                continue;
            } else if ((type == "checkbox" || type == "radio") && !tag->Has("checked")) {
                // Unchecked boxes are not submitted, so they are left out of the fields.
                continue;
            } else if (tag->Has("name") && !tag->Has("disabled")) {
                std::string value = tag->Attr("value");
                // A checked box without a value attribute sends "on"; an explicit empty value
                // stays empty.
                if (!tag->Has("value") && (type == "checkbox" || type == "radio")) value = "on";
                form->fields.push_back({tag->Attr("name"), std::move(value), std::move(type)});
            }
        } else if (name == "button" && form) {
            const std::string type = Lower(tag->Attr("type"));
            const size_t close = FindClosing(html, i, "button");
            const std::string text = VisibleText(html.substr(i, close == std::string_view::npos ? 0 : close - i));
            // A button element without a type submits its form. Unlike a submit input, its label
            // comes from its inner text and can differ from the value sent.
            if (type.empty() || type == "submit") form->buttons.push_back({tag->Attr("name"), tag->Attr("value"), text});
        }
    }
    return page;
}

}  // namespace zentari
