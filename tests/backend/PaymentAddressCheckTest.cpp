/*
 * Checks the rule for payment addresses: https is accepted for a named host, plain http only for
 * loopback, anything else is refused.
 */
#include "backend/PaymentAddressCheck.h"

#include <gtest/gtest.h>

namespace zentari {
namespace {

TEST(PaymentAddressCheckTest, PlainHttpOnlyForThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://pay.example.com/zentari/restPhp/index.php", true},
        {"HTTPS://pay.example.com", true},
        {"http://127.0.0.1:3017/zentari/restPhp/index.php", true},
        {"http://127.45.6.7/x", true},
        {"http://localhost:3017/x", true},
        {"http://LOCALHOST/x", true},
        {"http://[::1]:3017/x", true},
        {"http://pay.example.com/zentari/restPhp/index.php", false},
        {"http://10.0.0.5:3017/x", false},
        {"http://127.0.0.1.example.com/x", false},
        {"http://localhost.example.com/x", false},
        {"http://example.com@127.0.0.1/x", true},
        {"http://127.0.0.1@example.com/x", false},
        {"http://[::2]/x", false},
        {"ftp://127.0.0.1/x", false},
        {"127.0.0.1:3017/x", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(IsAllowedPaymentAddress(c.url), c.allowed);
    }
}

}  // namespace
}  // namespace zentari
