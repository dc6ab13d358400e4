#pragma once
// Percent-encoding for addresses: ASCII letters and digits and the characters in `keep` stay as
// they are, every other byte becomes %XX (upper-case hex). The default keeps the unreserved
// characters, so the result is safe as a query value or one path segment.
#include <string>
#include <string_view>

namespace zentari {

inline std::string PercentEncode(std::string_view text, std::string_view keep = "-._~") {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || (c != 0 && keep.find(ch) != std::string_view::npos)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        }
    }
    return out;
}

}  // namespace zentari
