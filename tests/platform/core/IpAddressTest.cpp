/*
 * Runs a table of texts through ParseIpAddress and checks whether a value comes back at all, then
 * its family and its loopback answer. A separate test reads single bytes of two parsed addresses
 * to pin down how they are stored.
 */
#include "platform/IpAddress.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <string>

namespace zentari {
namespace {

struct LiteralCase {
    const char* name;
    std::string literal;
    std::optional<IpAddress::Family> family;  // nullopt: no address literal
    bool loopback;
};

class IpAddressTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(IpAddressTest, ReadsLiteralsAndNothingElse) {
    const LiteralCase& c = GetParam();
    const std::optional<IpAddress> address = ParseIpAddress(c.literal);
    ASSERT_EQ(address.has_value(), c.family.has_value());
    // A refused text has nothing more to compare, so the loopback column of the nullopt rows is
    // never read.
    if (!address) return;
    EXPECT_EQ(address->family, *c.family);
    EXPECT_EQ(address->IsLoopback(), c.loopback);
}

using F = IpAddress::Family;
const LiteralCase LITERAL_CASES[] = {
    {"V4Loopback", "127.0.0.1", F::V4, true},
    {"V4LoopbackRange", "127.255.10.2", F::V4, true},
    {"V4Private", "10.0.0.1", F::V4, false},
    {"V4NearLoopback", "128.0.0.1", F::V4, false},
    {"V6Loopback", "::1", F::V6, true},
    {"V6LoopbackLongForm", "0:0:0:0:0:0:0:1", F::V6, true},
    {"V6Unspecified", "::", F::V6, false},
    {"V6Other", "2001:db8::1", F::V6, false},
    {"V4MappedLoopbackNotCounted", "::ffff:127.0.0.1", F::V6, false},
    {"HostName", "localhost", std::nullopt, false},
    {"ShortV4", "127.1", std::nullopt, false},
    {"V4OutOfRange", "127.0.0.256", std::nullopt, false},
    {"Bracketed", "[::1]", std::nullopt, false},
    {"WithPort", "127.0.0.1:80", std::nullopt, false},
    {"TrailingSpace", "127.0.0.1 ", std::nullopt, false},
    {"NulInside", std::string("127.0.0.1\0.evil", 15), std::nullopt, false},
    {"Empty", "", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Literals, IpAddressTest, ::testing::ValuesIn(LITERAL_CASES),
                         CaseName());

// The first written part lands in bytes[0]. A V4 address ends at index 3 and a V6 one at index 15,
// where the ff after the "::" gap must arrive.
TEST(IpAddressBytesTest, BytesAreInNetworkOrder) {
    const std::optional<IpAddress> v4 = ParseIpAddress("192.168.1.20");
    ASSERT_TRUE(v4);
    EXPECT_EQ(v4->bytes[0], 192);
    EXPECT_EQ(v4->bytes[3], 20);
    const std::optional<IpAddress> v6 = ParseIpAddress("2001:db8::ff");
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->bytes[0], 0x20);
    EXPECT_EQ(v6->bytes[1], 0x01);
    EXPECT_EQ(v6->bytes[15], 0xff);
}

}  // namespace
}  // namespace zentari
