// Text editing of an input field: UTF-8 code points, filtered by content type, limited in length.
#include <string_view>

#include "platform/NodeParts.h"

namespace zentari {

namespace {

// Splits off the next UTF-8 sequence; false (and skips one byte) on a malformed one.
bool NextCodePoint(std::string_view text, size_t& i, char32_t& cp, std::string_view& bytes) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    size_t len = 0;
    if (b0 < 0x80) { cp = b0; len = 1; }
    else if ((b0 & 0xE0) == 0xC0) { cp = b0 & 0x1F; len = 2; }
    else if ((b0 & 0xF0) == 0xE0) { cp = b0 & 0x0F; len = 3; }
    else if ((b0 & 0xF8) == 0xF0) { cp = b0 & 0x07; len = 4; }
    else { ++i; return false; }
    // A sequence cut off at the end of the text is malformed; checking the length here keeps the
    // loop below inside the view.
    if (i + len > text.size()) { ++i; return false; }
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) { ++i; return false; }
        // Each continuation byte adds six bits: C3 A9 starts as 3, then 3 * 64 + 41 = 233, which
        // is U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Here the whole sequence is well formed but its value is not allowed, so all len bytes are
    // skipped instead of one.
    if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) { i += len; return false; }
    bytes = text.substr(i, len);
    i += len;
    return true;
}

// Counts the bytes that are not continuation bytes, which equals the number of code points in
// valid UTF-8. Type keeps content valid by appending complete sequences only.
size_t CountCodePoints(std::string_view text) {
    size_t n = 0;
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return n;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Judges one character against the text accepted so far, so a sign is allowed only in first place.
// For Decimal, typing "-1.5.2" leaves "-1.52".
bool Accepts(ContentType type, const std::string& current, char32_t c) {
    if (c < 0x20 || c == 0x7F) return false;  // single-line fields: no control characters
    switch (type) {
        case ContentType::Standard:
        case ContentType::Password: return true;
        case ContentType::Pin: return IsDigit(c);
        case ContentType::Integer: return IsDigit(c) || (c == '-' && current.empty());
        case ContentType::Decimal:
            return IsDigit(c) || (c == '-' && current.empty()) ||
                   (c == '.' && current.find('.') == std::string::npos);
        case ContentType::Phone: return IsDigit(c) || (c == '+' && current.empty());
        case ContentType::Email: {
            if (c > 0x7E) return false;
            if (c == '@') return current.find('@') == std::string::npos;
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c)) return true;
            return std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) != std::string_view::npos;
        }
    }
    return false;
}

}  // namespace

size_t InputField::Length() const { return CountCodePoints(content); }

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password) return content;
    std::string dots;
    for (size_t i = 0, n = Length(); i < n; ++i) dots += "\xE2\x80\xA2";  // U+2022 bullet
    return dots;
}

// Appends what passes the filter and drops the rest without stopping: a Pin field given "a1b2"
// takes "12". Returns true if at least one character was added.
bool InputField::Type(std::string_view utf8) {
    bool changed = false;
    size_t length = Length();
    size_t i = 0;
    while (i < utf8.size()) {
        // The limit counts code points, not bytes, and zero or less means no limit. Dropped
        // characters do not use it up.
        if (characterLimit > 0 && length >= static_cast<size_t>(characterLimit)) break;
        char32_t cp = 0;
        std::string_view bytes;
        if (!NextCodePoint(utf8, i, cp, bytes)) continue;
        if (!Accepts(contentType, content, cp)) continue;
        content.append(bytes);
        ++length;
        changed = true;
    }
    return changed;
}

bool InputField::Backspace() {
    if (content.empty()) return false;
    // Walks back over continuation bytes to the lead byte so a whole character goes: 61 C3 A9
    // becomes 61.
    size_t end = content.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(content[end]) & 0xC0) == 0x80) --end;
    content.erase(end);
    return true;
}

// Goes through Type, so filter and limit hold for text set by code too. onTextChanged is not
// called from here.
void InputField::SetText(std::string_view utf8) {
    content.clear();
    Type(utf8);
}

}  // namespace zentari
