#pragma once
// Reads a JSON text as strictly as nlohmann::json does (the same texts are accepted) and reports
// its values one by one, keeping nothing itself: a text comes as its slice of the input, decoded
// only when the handler asks, so reading past a long text or a long list costs no memory. For
// untrusted messages whose readers need a small part of them.
//
// The handler has these members; each returns false to end the scan (Run then returns false):
//   bool Null(); bool Boolean(bool value); bool Number(std::string_view token);
//   bool String(const JsonScan::Text& text); bool Key(const JsonScan::Text& text);
//   bool StartObject(); bool EndObject(); bool StartArray(); bool EndArray();
// Nesting is not limited here (the scan does not recurse); callers bound it where they build.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Json.h"

namespace zentari {

class JsonScan {
public:
    // A text as it stands between its quotes, escapes included.
    struct Text {
        std::string_view raw;
        bool escaped = false;  // holds a backslash escape

        // Its characters, escapes decoded (the scan has checked them).
        std::string Decoded() const {
            if (!escaped) return std::string(raw);
            std::string out;
            out.reserve(raw.size());
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] != '\\') {
                    out += raw[i];
                    continue;
                }
                const char c = raw[++i];
                switch (c) {
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        uint32_t code = Hex4(raw.substr(i + 1, 4));
                        i += 4;
                        if (code >= 0xD800 && code <= 0xDBFF) {
                            const uint32_t low = Hex4(raw.substr(i + 3, 4));
                            i += 6;
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                        }
                        AppendUtf8(out, code);
                        break;
                    }
                    default: out += c; break;  // " \ /
                }
            }
            return out;
        }
    };

    // Scans the whole text; true when it is one JSON value (and the handler never said stop).
    template <class Handler> static bool Run(std::string_view text, Handler& handler) {
        JsonScan scan(text);
        return scan.Document(handler);
    }

    // Whether text is JSON, as nlohmann::json::accept says.
    static bool Accept(std::string_view text) {
        struct Nothing {
            bool Null() { return true; }
            bool Boolean(bool) { return true; }
            bool Number(std::string_view) { return true; }
            bool String(const Text&) { return true; }
            bool Key(const Text&) { return true; }
            bool StartObject() { return true; }
            bool EndObject() { return true; }
            bool StartArray() { return true; }
            bool EndArray() { return true; }
        } nothing;
        return Run(text, nothing);
    }

    // A number token (as the scan reported it) as nlohmann::json reads it: a whole number that
    // fits is an integer (unsigned unless negative), anything else a double.
    static JsonValue NumberValue(std::string_view token) {
        const bool whole = token.find_first_of(".eE") == std::string_view::npos;
        const std::string text(token);
        if (whole) {
            errno = 0;
            char* end = nullptr;
            if (text[0] == '-') {
                const long long value = std::strtoll(text.c_str(), &end, 10);
                if (errno == 0 && end == text.c_str() + text.size()) return JsonValue(static_cast<int64_t>(value));
            } else {
                const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
                if (errno == 0 && end == text.c_str() + text.size()) return JsonValue(static_cast<uint64_t>(value));
            }
        }
        return JsonValue(std::strtod(text.c_str(), nullptr));
    }

private:
    explicit JsonScan(std::string_view text) : text_(text) {}

    static uint32_t Hex4(std::string_view digits) {
        uint32_t value = 0;
        for (char c : digits) {
            value <<= 4;
            if (c >= '0' && c <= '9') value |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') value |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= static_cast<uint32_t>(c - 'A' + 10);
        }
        return value;
    }
    static bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    static void AppendUtf8(std::string& out, uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A zero byte ends the text, as it does for nlohmann::json.
    bool AtEnd() const { return pos_ >= text_.size() || text_[pos_] == '\0'; }
    unsigned char Peek() const { return static_cast<unsigned char>(text_[pos_]); }

    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++pos_;
    }

    bool Literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // The text starting at the opening quote; on success pos_ is past the closing one.
    bool ReadText(Text& out) {
        const size_t start = ++pos_;
        bool escaped = false;
        while (!AtEnd()) {
            const unsigned char c = Peek();
            if (c == '"') {
                out = Text{text_.substr(start, pos_ - start), escaped};
                ++pos_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                escaped = true;
                if (!Escape()) return false;
                continue;
            }
            if (c < 0x80) {
                ++pos_;
                continue;
            }
            if (!Utf8()) return false;
        }
        return false;
    }

    bool Escape() {
        ++pos_;
        if (AtEnd()) return false;
        const char c = static_cast<char>(Peek());
        ++pos_;
        switch (c) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                return true;
            case 'u': {
                uint32_t code = 0;
                if (!Unit(code)) return false;
                if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low half without its high half
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (!Literal("\\u")) return false;
                    uint32_t low = 0;
                    if (!Unit(low) || low < 0xDC00 || low > 0xDFFF) return false;
                }
                return true;
            }
            default:
                return false;
        }
    }

    bool Unit(uint32_t& code) {
        if (text_.size() - pos_ < 4) return false;
        for (size_t i = 0; i < 4; ++i)
            if (!IsHex(text_[pos_ + i])) return false;
        code = Hex4(text_.substr(pos_, 4));
        pos_ += 4;
        return true;
    }

    // One UTF-8 sequence of two to four bytes (RFC 3629: no overlong forms, no surrogates).
    bool Utf8() {
        const unsigned char c = Peek();
        unsigned char low = 0x80, high = 0xBF;
        size_t more = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text_.size() - pos_ <= more) return false;
        for (size_t i = 1; i <= more; ++i) {
            const unsigned char b = static_cast<unsigned char>(text_[pos_ + i]);
            if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return false;
        }
        pos_ += more + 1;
        return true;
    }

    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    bool ReadNumber(std::string_view& token) {
        const size_t start = pos_;
        if (Peek() == '-') ++pos_;
        if (AtEnd() || !IsDigit(Peek())) return false;
        if (Peek() == '0') {
            ++pos_;
        } else {
            while (!AtEnd() && IsDigit(Peek())) ++pos_;
        }
        if (!AtEnd() && Peek() == '.') {
            ++pos_;
            if (AtEnd() || !IsDigit(Peek())) return false;
            while (!AtEnd() && IsDigit(Peek())) ++pos_;
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++pos_;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++pos_;
            if (AtEnd() || !IsDigit(Peek())) return false;
            while (!AtEnd() && IsDigit(Peek())) ++pos_;
        }
        token = text_.substr(start, pos_ - start);
        // nlohmann::json refuses a number too large for a double.
        const bool whole = token.find_first_of(".eE") == std::string_view::npos;
        if (whole && token.size() < 300) return true;
        return std::isfinite(std::strtod(std::string(token).c_str(), nullptr));
    }

    template <class Handler> bool Document(Handler& handler) {
        if (Literal("\xEF\xBB\xBF")) {
            // A byte order mark at the start is read past, as nlohmann::json does.
        }
        // What each open container expects next (an array always takes "," or "]" after a value).
        enum class Next : uint8_t { FirstMember, Member, Element };
        std::vector<Next> open;
        bool value = true;  // a value is due
        for (;;) {
            SkipSpace();
            if (value) {
                if (AtEnd()) return false;
                const unsigned char c = Peek();
                if (c == '{') {
                    ++pos_;
                    if (!handler.StartObject()) return false;
                    open.push_back(Next::FirstMember);
                    value = false;
                    continue;
                }
                if (c == '[') {
                    ++pos_;
                    if (!handler.StartArray()) return false;
                    open.push_back(Next::Element);
                    SkipSpace();
                    if (!AtEnd() && Peek() == ']') {
                        ++pos_;
                        open.pop_back();
                        if (!handler.EndArray()) return false;
                        value = false;
                        if (open.empty()) break;
                        continue;
                    }
                    continue;
                }
                bool ok = false;
                if (c == '"') {
                    Text text;
                    ok = ReadText(text) && handler.String(text);
                } else if (c == 't') {
                    ok = Literal("true") && handler.Boolean(true);
                } else if (c == 'f') {
                    ok = Literal("false") && handler.Boolean(false);
                } else if (c == 'n') {
                    ok = Literal("null") && handler.Null();
                } else if (c == '-' || IsDigit(c)) {
                    std::string_view token;
                    ok = ReadNumber(token) && handler.Number(token);
                }
                if (!ok) return false;
                value = false;
                if (open.empty()) break;
                continue;
            }
            // After a value, or at an object's start: what the container allows next.
            if (open.empty()) break;
            if (AtEnd()) return false;
            const unsigned char c = Peek();
            Next& next = open.back();
            if (next == Next::FirstMember || next == Next::Member) {
                if (c == '}') {
                    ++pos_;
                    open.pop_back();
                    if (!handler.EndObject()) return false;
                    if (open.empty()) break;
                    continue;
                }
                if (next == Next::Member) {
                    if (c != ',') return false;
                    ++pos_;
                    SkipSpace();
                }
                if (AtEnd() || Peek() != '"') return false;
                Text key;
                if (!ReadText(key) || !handler.Key(key)) return false;
                SkipSpace();
                if (AtEnd() || Peek() != ':') return false;
                ++pos_;
                next = Next::Member;
                value = true;
                continue;
            }
            // In an array, after an element.
            if (c == ']') {
                ++pos_;
                open.pop_back();
                if (!handler.EndArray()) return false;
                if (open.empty()) break;
                continue;
            }
            if (c != ',') return false;
            ++pos_;
            value = true;
        }
        SkipSpace();
        return AtEnd();
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace zentari
