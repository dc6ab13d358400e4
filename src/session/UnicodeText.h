#pragma once
// Text as 16-bit units, and the character categories the field rules use.
//
// Field rules count and classify 16-bit units, so a character outside the Basic Multilingual
// Plane is two surrogate units, neither of which is a letter or a digit.
//
// The categories are Unicode's own over the whole Basic Multilingual Plane, from tables generated
// at build time from the Unicode character database (tools/unicode/categories.py):
// - decimal digits: Nd;
// - letters: Lu, Ll, Lt, Lm, Lo (combining vowel signs are marks, not letters);
// - other numbers: Nl, No.
#include <string>
#include <string_view>

namespace zentari {

class UnicodeText {
public:
    // UTF-8 to 16-bit units; a byte sequence that is not valid UTF-8 gives U+FFFD per bad byte.
    static std::u16string ToUtf16(std::string_view utf8);
    // 16-bit units to UTF-8; a lone surrogate becomes U+FFFD.
    static std::string ToUtf8(std::u16string_view utf16);
    // Number of 16-bit units of the text.
    static size_t Length(std::string_view utf8) { return ToUtf16(utf8).size(); }

    static bool IsDecimalDigit(char16_t c);
    static bool IsLetter(char16_t c);
    // Decimal digits and the other numeric characters.
    static bool IsNumber(char16_t c);
};

}  // namespace zentari
