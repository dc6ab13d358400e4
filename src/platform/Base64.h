#pragma once
// Standard Base64 (RFC 4648 alphabet "A-Z a-z 0-9 + /"), padded with "=" when encoding.
// Decoding accepts text with or without padding and skips ASCII white space (space, tab, line
// breaks), so wrapped text reads too; any other character, padding anywhere but at the end, or
// a length no encoder produces is an error (nullopt). Unused low bits of the last character are
// ignored.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentari {

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes) {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        out.reserve((bytes.size() + 2) / 3 * 4);
        size_t i = 0;
        for (; i + 3 <= bytes.size(); i += 3) {
            const uint32_t n = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
            out += alphabet[(n >> 18) & 63];
            out += alphabet[(n >> 12) & 63];
            out += alphabet[(n >> 6) & 63];
            out += alphabet[n & 63];
        }
        const size_t rest = bytes.size() - i;
        if (rest > 0) {
            uint32_t n = uint32_t{bytes[i]} << 16;
            if (rest == 2) n |= uint32_t{bytes[i + 1]} << 8;
            out += alphabet[(n >> 18) & 63];
            out += alphabet[(n >> 12) & 63];
            out += rest == 2 ? alphabet[(n >> 6) & 63] : '=';
            out += '=';
        }
        return out;
    }
    static std::string Encode(std::string_view bytes) {
        return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }

    static std::optional<std::vector<uint8_t>> Decode(std::string_view text) {
        std::vector<uint8_t> out;
        out.reserve(text.size() / 4 * 3 + 3);
        uint32_t group = 0;
        int count = 0;    // characters in the current group
        int padding = 0;  // '=' seen; only white space and more '=' may follow
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            if (c == '=') {
                ++padding;
                continue;
            }
            if (padding > 0) return std::nullopt;
            const int value = Value(c);
            if (value < 0) return std::nullopt;
            group = (group << 6) | static_cast<uint32_t>(value);
            if (++count == 4) {
                out.push_back(static_cast<uint8_t>(group >> 16));
                out.push_back(static_cast<uint8_t>(group >> 8));
                out.push_back(static_cast<uint8_t>(group));
                group = 0;
                count = 0;
            }
        }
        if (count == 1) return std::nullopt;
        if (padding > 0 && (count == 0 || count + padding != 4)) return std::nullopt;
        if (count == 2) {
            out.push_back(static_cast<uint8_t>(group >> 4));
        } else if (count == 3) {
            out.push_back(static_cast<uint8_t>(group >> 10));
            out.push_back(static_cast<uint8_t>(group >> 2));
        }
        return out;
    }

    static std::optional<std::string> DecodeToString(std::string_view text) {
        auto bytes = Decode(text);
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

private:
    static int Value(char c) {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    }
};

}  // namespace zentari
