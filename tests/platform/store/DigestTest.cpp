/*
 * Checks HMAC-SHA256 against known key, data and digest triples, and the length and freshness of
 * the random bytes; digests are compared as lower-case hex so that a mismatch prints readable
 * text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Digest.h"

namespace zentari {
namespace {

std::string Hex(const std::string& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned keeps the table index in 0 to 15: 0xb0 gives 11 and 0, so
    // "b0", where a signed char could be negative after the shift.
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
    return out;
}

struct MacCase {
    const char* name;
    std::string key;
    std::string data;
    const char* mac;
};

// RFC 4231: a short key, and a key longer than the hash block (hashed first).
TEST(DigestTest, HmacSha256MatchesPublishedVectors) {
    const MacCase cases[] = {
        {"ShortKey", "Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {"KeyLongerThanBlock", std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {"TwentyByteKey", std::string(20, '\x0b'), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
    };
    for (const MacCase& c : cases) EXPECT_EQ(Hex(HmacSha256(c.key, c.data)), c.mac) << c.name;
}

TEST(DigestTest, SecureRandomBytesGivesFreshBytesOfTheLength) {
    const std::string a = SecureRandomBytes(16), b = SecureRandomBytes(16);
    EXPECT_EQ(a.size(), 16u);
    // Two equal draws of 16 bytes would be a 1 in 2^128 chance.
    EXPECT_NE(a, b);
    EXPECT_EQ(SecureRandomBytes(0), "");
}

}  // namespace
}  // namespace zentari
