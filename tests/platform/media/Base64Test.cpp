#include <gtest/gtest.h>

#include <string>

#include "platform/Base64.h"

namespace zentari {
namespace {

TEST(Base64, EncodesTheStandardVectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    };
    const Case cases[] = {
        {"", ""},       {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(std::string_view(c.plain)), c.encoded);
        EXPECT_EQ(Base64::DecodeToString(c.encoded), c.plain);
    }
    EXPECT_EQ(Base64::Encode(std::string_view("\xfb\xff", 2)), "+/8=");
}

TEST(Base64, EveryByteValueRoundTrips) {
    for (size_t length = 0; length < 260; length += 37) {
        std::string bytes;
        for (size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 131 + length) & 0xFF);
        EXPECT_EQ(Base64::DecodeToString(Base64::Encode(bytes)), bytes) << length;
    }
}

TEST(Base64, DecodeAcceptsMissingPaddingAndWhiteSpace) {
    EXPECT_EQ(Base64::DecodeToString("Zm8"), "fo");
    EXPECT_EQ(Base64::DecodeToString("Zg"), "f");
    EXPECT_EQ(Base64::DecodeToString("Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(Base64::DecodeToString(" Zm 8= "), "fo");
}

TEST(Base64, DecodeRejectsInvalidText) {
    const char* cases[] = {
        "Z",         // a single character cannot encode a byte
        "Zm9vY",     // nor can five
        "Zm9v!A==",  // foreign character
        "Zm-_",      // URL alphabet is not standard Base64
        "Zg=a",      // text after padding
        "Zg===",     // too much padding
        "=Zg=",      // padding first
        "Zm9v=",     // padding after a whole group
        "Zm8=Zm8=",  // two padded groups
        "\xc3\xa9",  // non-ASCII
    };
    for (const char* text : cases) EXPECT_EQ(Base64::Decode(text), std::nullopt) << text;
}

}  // namespace
}  // namespace zentari
