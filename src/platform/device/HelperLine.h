#pragma once
// The line protocol between the window host and its helper program (zentari-webview): one
// command per line, "<word> <argument>", the argument escaped so that it never holds a line
// break. Shared by both sides; no library beyond the standard one.
//
//   host -> helper: "area X Y W H" (screen pixels; 0 0 0 0: the helper's own size and place),
//                   "load URL", "close", "pick TITLE"
//   helper -> host: "ready", "finished URL", "closed" (the player closed it),
//                   "closed REASON" (it could not go on), "picked PATH", "cancelled"
#include <cstddef>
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

// Cuts a byte stream into lines (without their line breaks). A line longer than MAX_LINE is no
// command: it is dropped whole, up to and with its line break, and nothing of it is handed on.
class LineReader {
public:
    static constexpr size_t MAX_LINE = size_t{1} << 20;

    explicit LineReader(size_t maxLine = MAX_LINE) : maxLine_(maxLine) {}

    // onLine(std::string) for every whole line in bytes, in order.
    template <class F>
    void Feed(std::string_view bytes, F&& onLine) {
        while (!bytes.empty()) {
            const size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (!skipping_) {
                if (pending_.size() + piece.size() > maxLine_) {
                    pending_.clear();
                    skipping_ = true;
                    ++dropped_;
                } else {
                    pending_.append(piece);
                }
            }
            if (end == std::string_view::npos) return;
            bytes.remove_prefix(end + 1);
            if (!skipping_) onLine(std::move(pending_));
            pending_.clear();
            skipping_ = false;
        }
    }
    // Over-long lines dropped so far.
    size_t Dropped() const { return dropped_; }

private:
    size_t maxLine_;
    std::string pending_;
    bool skipping_ = false;
    size_t dropped_ = 0;
};

}  // namespace zentari::helperline
