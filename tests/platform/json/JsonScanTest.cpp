// The scanning reader accepts exactly the texts nlohmann::json accepts, and what it reports reads
// back to the same value, kinds of number included.
#include "platform/JsonScan.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zentari {
namespace {

// The reference verdict: accept only checks the text and reports a bad one as false instead of
// throwing.
bool NlohmannAccepts(const std::string& text) { return nlohmann::json::accept(text.begin(), text.end()); }

// Builds the tree from the scan's reports.
struct TreeBuilder {
    JsonValue root;
    // The path from the root to the innermost open container. The pointers stay valid because only
    // the last one is added to; a parent grows again only after its child has been popped.
    std::vector<JsonValue*> open;
    std::string key;

    // Stores a value at the current place: as the root when nothing is open, at the end of a list,
    // or under the last key of an object. An object or list is then pushed, so that the reports
    // that follow land inside it until its end is reported.
    bool Put(JsonValue value) {
        if (open.empty()) {
            root = std::move(value);
            if (root.is_structured()) open.push_back(&root);
            return true;
        }
        JsonValue& parent = *open.back();
        JsonValue* slot = nullptr;
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            slot = &parent.back();
        } else {
            // A repeated member overwrites the earlier one, so {"a":1,"a":2} ends with 2.
            slot = &(parent[key] = std::move(value));
        }
        if (slot->is_structured()) open.push_back(slot);
        return true;
    }
    bool Null() { return Put(nullptr); }
    bool Boolean(bool value) { return Put(value); }
    bool Number(std::string_view token) { return Put(JsonScan::NumberValue(token)); }
    bool String(const JsonScan::Text& text) { return Put(text.Decoded()); }
    bool Key(const JsonScan::Text& text) {
        // Kept until the value arrives. A nested object may overwrite it safely, because Put has
        // already used it for the outer member by then.
        key = text.Decoded();
        return true;
    }
    bool StartObject() { return Put(JsonValue::object()); }
    bool StartArray() { return Put(JsonValue::array()); }
    bool EndObject() {
        open.pop_back();
        return true;
    }
    bool EndArray() {
        open.pop_back();
        return true;
    }
};

// The value's text with the kind of every number, so 1, 1u and 1.0 differ.
std::string Tagged(const JsonValue& value) {
    if (value.is_object()) {
        std::string out = "{";
        for (const auto& [k, v] : value.items()) out += k + ":" + Tagged(v) + ",";
        return out + "}";
    }
    if (value.is_array()) {
        std::string out = "[";
        for (const auto& v : value) out += Tagged(v) + ",";
        return out + "]";
    }
    // The order of the tests matters: is_number_integer is also true for unsigned numbers, so
    // asking it first would tag them all "i".
    std::string kind = value.is_number_unsigned() ? "u" : value.is_number_integer() ? "i" : value.is_number_float() ? "f" : "";
    // The replace handler keeps dump from throwing on text that is not valid UTF-8.
    return kind + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// First compares the verdicts, then, for an accepted text, the trees built by both readers.
// Comparing tagged text also catches a number that has the right value but the wrong kind, which
// plain equality of JSON values would let pass.
void ExpectSameReading(const std::string& text) {
    const bool accepted = JsonScan::Accept(text);
    ASSERT_EQ(accepted, NlohmannAccepts(text));
    // A refused text has no tree to compare, and parse would throw on it.
    if (!accepted) return;
    TreeBuilder builder;
    ASSERT_TRUE(JsonScan::Run(text, builder));
    EXPECT_EQ(Tagged(builder.root), Tagged(JsonValue::parse(text)));
}

TEST(JsonScan, AcceptsAndReadsWhatNlohmannDoes) {
    // The rows state no expected outcome; nlohmann's answer is the expectation. The long numbers
    // sit on the limits of 64 bits: 18446744073709551615 still fits an unsigned integer and one
    // more does not, and likewise for -9223372036854775808 and one less. Texts with a zero byte
    // give their length, since a plain literal would be cut there.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"object", R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})"},
        {"spacing", " \t\r\n[ 1 , { \"a\" : [ ] } , { } ]\n"},
        {"numbers", "[0,-0,1,-1,12.5,-0.5e-3,1E+2,18446744073709551615,18446744073709551616,-9223372036854775808,"
                    "-9223372036854775809,1e-400]"},
        {"escapes", R"(["\"\\\/\b\f\n\r\t","\u0000\u00e9\u20b9","\ud83d\ude00","plain \u0041"])"},
        {"letters as they are", "[\"Zo\xc3\xab \xe0\xa4\xa8 \xe4\xb8\xad \xf0\x9f\x98\x80\"]"},
        {"number beyond a double", "[1e400]"},
        {"whole number beyond a double", "[" + std::string(400, '9') + "]"},
        {"byte order mark", "\xef\xbb\xbf[1]"},
        {"top-level scalars", "\"text\""},
        {"repeated member", R"({"a":1,"a":2})"},
        {"empty text", ""},
        {"only space", "  "},
        {"leading zero", "[01]"},
        {"bare minus", "[-]"},
        {"dot without digits", "[1.]"},
        {"exponent without digits", "[1e]"},
        {"plus sign", "[+1]"},
        {"trailing comma in list", "[1,]"},
        {"trailing comma in object", R"({"a":1,})"},
        {"missing comma in object", R"({"a":1 "b":2})"},
        {"missing comma in list", "[1 2]"},
        {"missing colon", R"({"a" 1})"},
        {"key not text", "{1:2}"},
        {"leading comma", "[,1]"},
        {"unclosed", "[1,[2]"},
        {"closed twice", "[1]]"},
        {"mismatched", "[1}"},
        {"two values", "1 2"},
        {"control character in text", "[\"a\x01\"]"},
        {"bad escape", R"(["\x"])"},
        {"short unicode escape", R"(["\u12"])"},
        {"lone high surrogate", R"(["\ud800"])"},
        {"high surrogate then letter", R"(["\ud800\u0041"])"},
        {"lone low surrogate", R"(["\udc00"])"},
        {"overlong letter", "[\"\xc0\xaf\"]"},
        {"encoded surrogate", "[\"\xed\xa0\x80\"]"},
        {"beyond the last code point", "[\"\xf4\x90\x80\x80\"]"},
        {"cut sequence", "[\"\xe2\x82\"]"},
        {"stray continuation byte", "[\"\x80\"]"},
        {"misspelled literal", "[nul]"},
        {"literal with tail", "[truex]"},
        {"mark alone", "\xef\xbb\xbf"},
        {"half a mark", "\xef\xbb[1]"},
        {"unterminated text", "[\"abc"},
        {"a zero byte ends the text", std::string("[1]\0junk", 8)},
        {"a zero byte inside a list", std::string("[1,\0]", 5)},
        {"a zero byte inside a text", std::string("[\"a\0\"]", 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSameReading(c.text);
    }
}

// Texts a byte or a few away from valid ones, where a hand-made reader is most likely to differ.
TEST(JsonScan, AgreesWithNlohmannOnMangledTexts) {
    const std::vector<std::string> seeds = {
        R"(["playerObject",[{"userId":"u1","totalLifes":3,"fourToken":[{"tokenIndex":0,"position":12}]}]])",
        R"({"a":[1,-2.5e3,true,null,{"b":"\u20b9\ud83d\ude00"}],"c":""})",
        "[\"Zo\xc3\xab\",\"\xe4\xb8\xad\xf0\x9f\x98\x80\",0.5,-0,1E9]",
    };
    // Made of the characters that steer the grammar, plus bytes that start, continue or break
    // UTF-8 sequences. The zero byte is added separately because it would end the literal.
    const std::string alphabet = "{}[],:\"\\ \t\n-+.0123456789eEtrufalsn/ubfx\x01\x7f\x80\xbf\xc2\xe0\xed\xef\xf0\xf4\xff" +
                                 std::string(1, '\0');
    // A fixed seed, with plain remainders instead of library distributions, yields the same
    // sequence of texts on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 5000; ++round) {
        std::string text = seeds[static_cast<size_t>(round) % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 3);
        // Erasing can empty the text, and the remainder by its size would then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
                case 0: text[at] = c; break;
                case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
                default: text.erase(at, 1); break;
            }
        }
        SCOPED_TRACE(text);
        ExpectSameReading(text);
        // A fatal assertion in the helper returns only from the helper, so the loop has to stop
        // itself; otherwise one difference could be reported thousands of times.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace zentari
