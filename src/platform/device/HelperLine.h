#pragma once
// The line protocol between the window host and its helper program (zentari-webview): one
// command per line, "<word> <argument>", the argument escaped so that it never holds a line
// break. Shared by both sides; no library beyond the standard one.
//
//   host -> helper: "area X Y W H" (screen pixels; 0 0 0 0: the helper's own size and place),
//                   "load URL", "close", "pick TITLE"
//   helper -> host: "ready", "finished URL", "closed" (the player closed it),
//                   "closed REASON" (it could not go on), "picked PATH", "cancelled"
#include <string>
#include <string_view>
#include <utility>

namespace zentari::helperline {

inline std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c; break;
        }
    }
    return out;
}

inline std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// "word argument\n" with the argument escaped.
inline std::string Make(std::string_view word, std::string_view argument = {}) {
    std::string line(word);
    if (!argument.empty()) {
        line += ' ';
        line += Escape(argument);
    }
    line += '\n';
    return line;
}

// The word and the unescaped argument of a line (without its line break).
inline std::pair<std::string, std::string> Split(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return {std::string(line), ""};
    return {std::string(line.substr(0, space)), Unescape(line.substr(space + 1))};
}

}  // namespace zentari::helperline
