/*
 * Compares PercentEncode's output with the exact expected text for a table of inputs, each with
 * its own set of kept characters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/PercentEncode.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

struct EncodeCase {
    const char* name;
    std::string text;
    // Punctuation to leave as it is; letters and digits stay without being listed here.
    std::string keep;
    std::string encoded;
};

class PercentEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncodeTest, EncodesEveryByteOutsideTheKeptSet) {
    const EncodeCase& c = GetParam();
    EXPECT_EQ(PercentEncode(c.text, c.keep), c.encoded);
}

// Encoding goes byte by byte: the two UTF-8 bytes C3 AB become %C3%AB. Leaving the dot out of the
// kept set turns "../x.y" into %2E%2E%2Fx%2Ey.
INSTANTIATE_TEST_SUITE_P(
    Texts, PercentEncodeTest,
    ::testing::Values(
        EncodeCase{"Unreserved", "Az09-._~", "-._~", "Az09-._~"},
        EncodeCase{"QueryParts", "a b&c=d?e/f#g+h", "-._~", "a%20b%26c%3Dd%3Fe%2Ff%23g%2Bh"},
        EncodeCase{"Utf8BytesUpperHex", "Zo\xC3\xAB", "-._~", "Zo%C3%AB"},
        EncodeCase{"NulAndControl", std::string("a\0\n", 3), "-._~", "a%00%0A"},
        EncodeCase{"NoDotInAPathStep", "../x.y", "-_~", "%2E%2E%2Fx%2Ey"},
        EncodeCase{"Empty", "", "-._~", ""}),
    CaseName());

}  // namespace
}  // namespace zentari
