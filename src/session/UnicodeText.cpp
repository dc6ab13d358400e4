/*
 * Converts between UTF-8 and 16-bit units, and classifies single units by searching sorted range
 * tables. Both conversions carry on past malformed input and put U+FFFD in its place, so damaged
 * text does not survive a round trip. The category tests take one unit at a time and therefore see
 * the two halves of a surrogate pair separately.
 */
#include "session/UnicodeText.h"

#include <algorithm>
#include <iterator>

namespace zentari {
namespace {

struct Range {
    char16_t first;
    char16_t last;
};

// Sorted, non-overlapping ranges of the Unicode categories, generated at build time from the
// Unicode character database (kDecimalDigits, kOtherNumbers, kLetters).
#include "session/UnicodeCategories.inc"

template <size_t N>
bool InRanges(const Range (&ranges)[N], char16_t c) {
    // Finds the first range that starts after c; the range before it is the only one that can hold
    // c. This relies on the tables being sorted, and at the very beginning there is no earlier
    // range to look at.
    const auto it = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                     [](char16_t value, const Range& r) { return value < r.first; });
    return it != std::begin(ranges) && c <= std::prev(it)->last;
}

void AppendUtf8(std::string& out, char32_t cp) {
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

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

std::u16string UnicodeText::ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t extra = 0;
        char32_t cp = 0;
        // The smallest code point that needs this many bytes; a lower result is an overlong form.
        char32_t min = 0;
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            cp = lead & 0x1F;
            min = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            cp = lead & 0x0F;
            min = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            cp = lead & 0x07;
            min = 0x10000;
        } else {
            out += kReplacement;
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, so a sequence cut off at the end
        // fails before it is read.
        bool ok = i + extra < utf8.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (next & 0x3F);
        }
        // E0 80 80 decodes to 0, below its minimum of 0x800, and is refused. Only the lead byte is
        // skipped, so in E2 41 the 'A' is still read after one U+FFFD.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return out;
}

std::string UnicodeText::ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        // A high half counts only with a low half right after it; D83D DE00 gives back U+1F600,
        // and the extra step skips the second unit.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) +
                                (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

bool UnicodeText::IsDecimalDigit(char16_t c) { return InRanges(kDecimalDigits, c); }

bool UnicodeText::IsLetter(char16_t c) { return InRanges(kLetters, c); }

bool UnicodeText::IsNumber(char16_t c) { return IsDecimalDigit(c) || InRanges(kOtherNumbers, c); }

}  // namespace zentari
