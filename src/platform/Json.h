#pragma once
// Records and their JSON text.
//
// A record is a plain struct that lists its fields once, in declaration order:
//
//   struct SettingsData {
//       bool isMusicOn = true;
//       bool isSfxOn = true;
//       template <class V> void visit(V& v) { v("isMusicOn", isMusicOn); v("isSfxOn", isSfxOn); }
//   };
//
// visit must not be const: the same function serves the writer and the reader.
//
// Writer (ToJson): fields in visit order, no white space, text quoted with every non-ASCII
// character as a \u escape (surrogate pairs beyond the BMP; invalid UTF-8 becomes U+FFFD);
// ToJsonLetters writes the same but keeps the letters as they are (valid UTF-8), for a record
// text that travels inside another text and is escaped once, with the body that carries it;
// unset std::optional as null, integers and enumerations as bare decimals, bools as true/false,
// floats in the shortest form that reads back to the same value (non-finite: null), a 2-D array
// as one flat array row after row, nested records as objects, vectors as arrays, picture handles
// (ImagePtr) always as null.
//
// Reader (FromJson): by key; an absent or null member keeps the field's current value; unknown
// members are ignored; a member of the wrong kind keeps the field and is reported, the other
// fields are still read. FromJson returns nullopt when everything was read, else the error text.
//
// Servers send some numbers as text; a field opts in to the loose reading with a third argument:
//   v("numberOfPlayers", numberOfPlayers, JsonRead::Loose);
// Loose reading: an integer, enumeration or float field also takes a numeric text ("12", " -3 ");
// an enumeration given as empty text keeps its value; a text field also takes a number (its
// decimal text); a bool becomes true for true or the number 1 (or the text "1"/"true") and false
// for any other non-null member.
//
// Nothing here throws outward: malformed, truncated or hostile text is an error value.
#include <array>
#include <concepts>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "platform/FloatChars.h"
#include "platform/Image.h"

namespace zentari {

using JsonValue = nlohmann::json;

enum class JsonRead : uint8_t {
    Exact = 0,  // the member must be of the field's own kind
    Loose = 1,  // numbers given as text and text given as numbers are accepted (see above)
};

// Input nested deeper than this is refused before parsing, so hostile text cannot exhaust the stack.
inline constexpr int JSON_MAX_DEPTH = 256;

namespace json_detail {

// Accepts any field; used only to detect whether a type is a record.
struct ProbeVisitor {
    template <class F> void operator()(std::string_view, F&, JsonRead = JsonRead::Exact) {}
};

template <class T> struct IsStdVector : std::false_type {};
template <class T, class A> struct IsStdVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsStdArray : std::false_type {};
template <class T, size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsStdGrid : std::false_type {};
template <class T, size_t N, size_t M> struct IsStdGrid<std::array<std::array<T, N>, M>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

// Element count of a fixed-size array type (C array or std::array).
template <class T> constexpr size_t FixedCount() {
    if constexpr (std::is_array_v<T>) {
        return std::extent_v<T>;
    } else {
        return std::tuple_size<T>::value;
    }
}

}  // namespace json_detail

template <class T>
concept JsonRecord = std::is_class_v<T> && requires(T& t, json_detail::ProbeVisitor& p) { t.visit(p); };

namespace json_detail {

// ---------------------------------------------------------------------------------------------
// Writing

inline void AppendHex4(std::string& out, uint32_t unit) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\u";
    out += digits[(unit >> 12) & 0xF];
    out += digits[(unit >> 8) & 0xF];
    out += digits[(unit >> 4) & 0xF];
    out += digits[unit & 0xF];
}

// Decodes one UTF-8 sequence at text[i]; returns the code point and advances i, or returns
// U+FFFD and advances one byte when the bytes there are not well-formed UTF-8.
inline uint32_t NextCodePoint(std::string_view text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    uint32_t cp = 0;
    uint32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < length; ++k) {
        const uint8_t next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<size_t>(length);
    return cp;
}

}  // namespace json_detail

// The letters beyond ASCII in a quoted text: \u escapes, or kept as UTF-8.
enum class JsonLetters { Escaped, AsTheyAre };

// The quoted JSON form of a text, escaped as the writer does it.
inline std::string JsonQuote(std::string_view text, JsonLetters letters = JsonLetters::Escaped) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const auto u = static_cast<uint8_t>(c);
        if (u < 0x80) {
            ++i;
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (u < 0x20 || u == 0x7F) {
                        json_detail::AppendHex4(out, u);
                    } else {
                        out += c;
                    }
            }
            continue;
        }
        const size_t start = i;
        const uint32_t cp = json_detail::NextCodePoint(text, i);
        if (letters == JsonLetters::AsTheyAre) {
            if (cp == 0xFFFD && i - start == 1) {
                out += "\xEF\xBF\xBD";  // a broken sequence becomes U+FFFD, as in the escaped form
            } else {
                out.append(text, start, i - start);
            }
            continue;
        }
        if (cp >= 0x10000) {
            const uint32_t v = cp - 0x10000;
            json_detail::AppendHex4(out, 0xD800 + (v >> 10));
            json_detail::AppendHex4(out, 0xDC00 + (v & 0x3FF));
        } else {
            json_detail::AppendHex4(out, cp);
        }
    }
    out += '"';
    return out;
}

namespace json_detail {

template <class T> void AppendNumber(std::string& out, T value) {
    char buffer[64];
    const auto result = NumberToChars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

template <JsonLetters Letters> class LetterWriter {
public:
    explicit LetterWriter(std::string& out) : out_(out) {}

    template <class F> void operator()(std::string_view key, const F& field, JsonRead = JsonRead::Exact) {
        out_ += first_ ? "" : ",";
        first_ = false;
        out_ += JsonQuote(key);
        out_ += ':';
        Value(out_, field);
    }

    template <class F> static void Value(std::string& out, const F& field) {
        using T = std::remove_cv_t<F>;
        if constexpr (std::is_same_v<T, bool>) {
            out += field ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            AppendNumber(out, static_cast<std::underlying_type_t<T>>(field));
        } else if constexpr (std::is_integral_v<T>) {
            AppendNumber(out, field);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (std::isfinite(field)) {
                AppendNumber(out, field);
            } else {
                out += "null";
            }
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            out += JsonQuote(field, Letters);
        } else if constexpr (std::is_same_v<T, ImagePtr>) {
            out += "null";  // run-time picture: no text form
        } else if constexpr (std::is_same_v<T, JsonValue>) {
            out += field.dump(-1, ' ', Letters == JsonLetters::Escaped, nlohmann::json::error_handler_t::replace);
        } else if constexpr (IsOptional<T>::value) {
            if (field) {
                Value(out, *field);
            } else {
                out += "null";
            }
        } else if constexpr (std::is_array_v<T> && std::rank_v<T> == 2) {
            out += '[';
            bool first = true;
            for (const auto& row : field) {
                for (const auto& cell : row) {
                    out += first ? "" : ",";
                    first = false;
                    Value(out, cell);
                }
            }
            out += ']';
        } else if constexpr (IsStdGrid<T>::value) {
            out += '[';
            bool first = true;
            for (const auto& row : field) {
                for (const auto& cell : row) {
                    out += first ? "" : ",";
                    first = false;
                    Value(out, cell);
                }
            }
            out += ']';
        } else if constexpr (IsStdVector<T>::value || IsStdArray<T>::value ||
                             (std::is_array_v<T> && std::rank_v<T> == 1)) {
            out += '[';
            bool first = true;
            for (const auto& item : field) {
                out += first ? "" : ",";
                first = false;
                Value(out, item);
            }
            out += ']';
        } else if constexpr (JsonRecord<T>) {
            out += '{';
            LetterWriter nested(out);
            // visit is shared with the reader, so it is not const; the writer only reads fields.
            const_cast<T&>(field).visit(nested);
            out += '}';
        } else {
            static_assert(sizeof(T) == 0, "this field type has no JSON form; add a visit function or use a supported type");
        }
    }

private:
    std::string& out_;
    bool first_ = true;
};

using Writer = LetterWriter<JsonLetters::Escaped>;

// ---------------------------------------------------------------------------------------------
// Reading

inline std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

template <class T> bool ParseIntegerText(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    out = value;
    return true;
}

template <class T> bool ParseFloatText(std::string_view text, T& out) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T value{};
    const auto result = FloatFromChars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// A JSON number as integer type T when it is whole and in range.
template <class T> bool NumberToInteger(const JsonValue& j, T& out) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                v > static_cast<int64_t>(std::numeric_limits<T>::max()))
                return false;
        } else {
            if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
        }
        out = static_cast<T>(v);
        return true;
    }
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d) return false;
        // The bounds are compared as doubles; 2^63 and above do not fit any 64-bit type.
        if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
            d >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
            return false;
        out = static_cast<T>(d);
        return true;
    }
    return false;
}

inline const char* KindName(const JsonValue& j) { return j.type_name(); }

class Reader {
public:
    Reader(const JsonValue& object, std::string path, std::string& errors)
        : object_(object), path_(std::move(path)), errors_(errors) {}

    template <class F> void operator()(std::string_view key, F& field, JsonRead mode = JsonRead::Exact) {
        const auto found = object_.find(key);
        if (found == object_.end()) return;
        Value(*found, field, mode, path_.empty() ? std::string(key) : path_ + "." + std::string(key), errors_);
    }

    static void Fail(std::string& errors, const std::string& path, std::string_view what) {
        if (!errors.empty()) errors += "; ";
        errors += path.empty() ? std::string("value") : "\"" + path + "\"";
        errors += ": ";
        errors += what;
    }

    static void WrongKind(std::string& errors, const std::string& path, std::string_view expected, const JsonValue& j) {
        Fail(errors, path, std::string("expected ") + std::string(expected) + ", got " + KindName(j));
    }

    // Reads j into field; null keeps the field. Appends to errors when j has the wrong kind.
    template <class F>
    static void Value(const JsonValue& j, F& field, JsonRead mode, const std::string& path, std::string& errors) {
        using T = std::remove_cv_t<F>;
        if (j.is_null()) return;
        const bool loose = mode == JsonRead::Loose;
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean()) {
                field = j.get<bool>();
            } else if (loose) {
                if (j.is_number()) {
                    field = j.get<double>() == 1.0;
                } else if (j.is_string()) {
                    const auto text = Trim(j.get_ref<const std::string&>());
                    field = text == "1" || text == "true" || text == "True";
                } else {
                    field = false;
                }
            } else {
                WrongKind(errors, path, "true or false", j);
            }
        } else if constexpr (std::is_enum_v<T>) {
            using U = std::underlying_type_t<T>;
            U value{};
            if (NumberToInteger(j, value)) {
                field = static_cast<T>(value);
            } else if (loose && j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                if (Trim(text).empty()) return;  // no value given
                if (ParseIntegerText(text, value)) {
                    field = static_cast<T>(value);
                } else {
                    Fail(errors, path, "not a whole number: \"" + text.substr(0, 40) + "\"");
                }
            } else {
                WrongKind(errors, path, "a whole number", j);
            }
        } else if constexpr (std::is_integral_v<T>) {
            T value{};
            if (NumberToInteger(j, value)) {
                field = value;
            } else if (j.is_number()) {
                Fail(errors, path, "number out of range or not whole");
            } else if (loose && j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                if (ParseIntegerText(text, value)) {
                    field = value;
                } else {
                    Fail(errors, path, "not a whole number: \"" + text.substr(0, 40) + "\"");
                }
            } else {
                WrongKind(errors, path, "a whole number", j);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (j.is_number()) {
                const double d = j.get<double>();
                if (std::isfinite(static_cast<T>(d))) {
                    field = static_cast<T>(d);
                } else {
                    Fail(errors, path, "number out of range");
                }
            } else if (loose && j.is_string()) {
                const auto& text = j.get_ref<const std::string&>();
                T value{};
                if (ParseFloatText(text, value)) {
                    field = value;
                } else {
                    Fail(errors, path, "not a number: \"" + text.substr(0, 40) + "\"");
                }
            } else {
                WrongKind(errors, path, "a number", j);
            }
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (j.is_string()) {
                field = j.get<std::string>();
            } else if (loose && j.is_number()) {
                field = j.dump();  // the number's decimal text as sent
            } else {
                WrongKind(errors, path, "a text", j);
            }
        } else if constexpr (std::is_same_v<T, ImagePtr>) {
            // run-time picture: never read from text
        } else if constexpr (std::is_same_v<T, JsonValue>) {
            field = j;
        } else if constexpr (IsOptional<T>::value) {
            typename T::value_type value = field ? *field : typename T::value_type{};
            const size_t before = errors.size();
            Value(j, value, mode, path, errors);
            if (errors.size() == before) field = std::move(value);
        } else if constexpr ((std::is_array_v<T> && std::rank_v<T> == 2) ||
                             (IsStdGrid<T>::value)) {
            ReadGrid(j, field, mode, path, errors);
        } else if constexpr (IsStdArray<T>::value || (std::is_array_v<T> && std::rank_v<T> == 1)) {
            constexpr size_t count = FixedCount<T>();
            if (!j.is_array()) return WrongKind(errors, path, "an array", j);
            if (j.size() != count) {
                return Fail(errors, path, "expected " + std::to_string(count) + " elements, got " + std::to_string(j.size()));
            }
            T copy;
            for (size_t i = 0; i < count; ++i) copy[i] = field[i];
            const size_t before = errors.size();
            for (size_t i = 0; i < count; ++i) Value(j[i], copy[i], mode, path + "[" + std::to_string(i) + "]", errors);
            if (errors.size() == before) {
                for (size_t i = 0; i < count; ++i) field[i] = copy[i];
            }
        } else if constexpr (IsStdVector<T>::value) {
            if (!j.is_array()) return WrongKind(errors, path, "an array", j);
            T items;
            items.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                items.emplace_back();
                Value(j[i], items.back(), mode, path + "[" + std::to_string(i) + "]", errors);
            }
            field = std::move(items);
        } else if constexpr (JsonRecord<T>) {
            if (!j.is_object()) return WrongKind(errors, path, "an object", j);
            Reader nested(j, path, errors);
            field.visit(nested);
        } else {
            static_assert(sizeof(T) == 0, "this field type has no JSON form; add a visit function or use a supported type");
        }
    }

private:
    // A 2-D array travels flat, row after row, and must hold exactly rows x columns cells.
    template <class G>
    static void ReadGrid(const JsonValue& j, G& grid, JsonRead mode, const std::string& path, std::string& errors) {
        constexpr size_t rows = FixedCount<G>();
        using Row = std::remove_cvref_t<decltype(grid[0])>;
        constexpr size_t columns = FixedCount<Row>();
        if (!j.is_array()) return WrongKind(errors, path, "an array", j);
        if (j.size() != rows * columns) {
            return Fail(errors, path, "expected " + std::to_string(rows * columns) + " elements, got " + std::to_string(j.size()));
        }
        using Cell = std::remove_cvref_t<decltype(grid[0][0])>;
        std::vector<Cell> cells;
        cells.reserve(rows * columns);
        const size_t before = errors.size();
        for (size_t r = 0; r < rows; ++r) {
            for (size_t c = 0; c < columns; ++c) {
                Cell cell = grid[r][c];
                Value(j[r * columns + c], cell, mode, path + "[" + std::to_string(r * columns + c) + "]", errors);
                cells.push_back(cell);
            }
        }
        if (errors.size() != before) return;  // keep the whole grid as it was
        for (size_t r = 0; r < rows; ++r)
            for (size_t c = 0; c < columns; ++c) grid[r][c] = cells[r * columns + c];
    }

    const JsonValue& object_;
    std::string path_;
    std::string& errors_;
};

// Nesting depth of the text's arrays and objects, counted outside strings; stops early past limit.
inline int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace json_detail

// Parses a JSON text; nullopt when it is malformed, too deeply nested or cannot be held.
inline std::optional<JsonValue> ParseJson(std::string_view text) {
    if (json_detail::NestingDepth(text, JSON_MAX_DEPTH) > JSON_MAX_DEPTH) return std::nullopt;
    try {
        JsonValue parsed = JsonValue::parse(text.begin(), text.end(), nullptr, false);
        if (parsed.is_discarded()) return std::nullopt;
        return parsed;
    } catch (...) {
        return std::nullopt;
    }
}

// The record's JSON text, its members in the order its visit names them.
template <JsonRecord T> std::string ToJson(const T& record) {
    std::string out;
    json_detail::Writer::Value(out, record);
    return out;
}

// The record's JSON text with its letters as they are: for a record carried as text inside a
// body, which escapes it once when the body is written.
template <JsonRecord T> std::string ToJsonLetters(const T& record) {
    std::string out;
    json_detail::LetterWriter<JsonLetters::AsTheyAre>::Value(out, record);
    return out;
}

// The JSON text of any supported value (text, number, vector, record ...).
template <class T> std::string ToJsonText(const T& value) {
    std::string out;
    json_detail::Writer::Value(out, value);
    return out;
}

// Reads an already parsed object into the record. nullopt on success, else the error text;
// fields in error keep their values, the others are read.
template <class J, JsonRecord T>
    requires std::same_as<J, JsonValue>
std::optional<std::string> FromJson(const J& json, T& record) {
    std::string errors;
    try {
        if (!json.is_object()) return std::string("expected a JSON object, got ") + json.type_name();
        json_detail::Reader reader(json, "", errors);
        record.visit(reader);
    } catch (const std::exception& e) {
        return std::string("cannot read: ") + e.what();
    } catch (...) {
        return std::string("cannot read");
    }
    if (errors.empty()) return std::nullopt;
    return errors;
}

// Parses the text and reads it into the record (see above). A text that is not valid JSON
// leaves the record unchanged.
template <JsonRecord T> std::optional<std::string> FromJson(std::string_view text, T& record) {
    auto parsed = ParseJson(text);
    if (!parsed) return std::string("not valid JSON");
    return FromJson(*parsed, record);
}

// Reads one member of a parsed object into a value, with the record reader's rules. Returns the
// error text or nullopt (also when the member is absent or null, which keeps the value).
template <class F>
std::optional<std::string> ReadJsonMember(const JsonValue& object, std::string_view key, F& value,
                                          JsonRead mode = JsonRead::Exact) {
    std::string errors;
    try {
        if (!object.is_object()) return std::string("expected a JSON object, got ") + object.type_name();
        json_detail::Reader reader(object, "", errors);
        reader(key, value, mode);
    } catch (...) {
        return std::string("cannot read \"") + std::string(key) + "\"";
    }
    if (errors.empty()) return std::nullopt;
    return errors;
}

}  // namespace zentari
