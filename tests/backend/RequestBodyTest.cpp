/*
 * Checks that request text leaves as pure ASCII, with other characters turned into JSON escapes.
 */
#include "backend/RequestBody.h"

#include <gtest/gtest.h>

namespace zentari {
namespace {

TEST(RequestBodyTest, NonAsciiBecomesEscapesAndEverythingElseStays) {
    struct Case {
        const char* name;
        std::string text;
        std::string sent;
    };
    const Case cases[] = {
        {"ascii", R"({"a":"b\n","n":1})", R"({"a":"b\n","n":1})"},
        {"latin", "{\"n\":\"Jos\xC3\xA9\"}", R"({"n":"Jos\u00e9"})"},
        {"devanagari", "\xE0\xA4\xA8\xE0\xA4\xAE", R"(\u0928\u092e)"},
        {"beyond the BMP", "\xF0\x9F\x98\x80", R"(\ud83d\ude00)"},
        {"last code point", "\xF4\x8F\xBF\xBF", R"(\udbff\udfff)"},
        {"stray continuation", "a\x80z", R"(a\ufffdz)"},
        {"truncated sequence", "a\xE0\xA4", R"(a\ufffd\ufffd)"},
        {"overlong", "\xC0\xAF", R"(\ufffd\ufffd)"},
        {"encoded surrogate", "\xED\xA0\x80", R"(\ufffd\ufffd\ufffd)"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R"(\ufffd\ufffd\ufffd\ufffd)"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeRequestBody(c.text), c.sent);
    }
}

}  // namespace
}  // namespace zentari
