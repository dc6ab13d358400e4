// What a failed money request may still have done, and the key that makes its repeat harmless.
#include "backend/MoneyRequest.h"

#include <gtest/gtest.h>

#include <set>

#include "backend/WebServices.h"
#include "platform/Http.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// One error text and whether the request behind it may have taken effect on the server. The text
// is all that MayHaveBeenCarriedOut is given.
struct FailureCase {
    const char* name;
    std::string errorText;
    bool mayHaveBeenDone;
};

// A failure before sending, or a 4xx refusal, counts as not done. A 5xx does not, since the server
// had the request and may have acted before failing. Unknown text falls on the cautious side: "4
// things went wrong" starts with a 4 but has no three-digit status, so it gives true, while a bare
// "429" gives false.
const FailureCase kFailureCases[] = {
    {"no network: never sent", std::string(WebServices::NO_INTERNET), false},
    {"refused address: never sent", std::string(WebServices::INSECURE_PAYMENT_ADDRESS), false},
    {"no connection made", std::string(HTTP_UNREACHABLE), false},
    {"no secure connection made", std::string(HTTP_NOT_SECURE), false},
    {"refusal 400", "400 Bad Request", false},
    {"refusal 404", "404 Not Found", false},
    {"refusal without a phrase", "429", false},
    {"time-out", std::string(WebServices::SERVER_NOT_REACHABLE), true},
    {"connection lost", std::string(HTTP_CONNECTION_LOST), true},
    {"transfer timed out", std::string(HTTP_TIMED_OUT), true},
    {"server error", "500 Internal Server Error", true},
    {"gateway time-out", "504 Gateway Timeout", true},
    {"unknown failure", "something else", true},
    {"a 4 that is no status", "4 things went wrong", true},
};

class FailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, OnlyWhatSurelyNeverArrivedCountsAsNotDone) {
    EXPECT_EQ(MayHaveBeenCarriedOut(GetParam().errorText), GetParam().mayHaveBeenDone);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest, ::testing::ValuesIn(kFailureCases), CaseName());

TEST(IdempotencyKeys, AreFreshHexForEveryAction) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string key = NewIdempotencyKey();
        ASSERT_EQ(key.size(), 32u);
        EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
        seen.insert(key);
    }
    // A set drops duplicates, so 200 entries after 200 insertions mean that no key came twice.
    EXPECT_EQ(seen.size(), 200u);
}

TEST(IdempotencyKeys, AnUnconfirmedRequestSentAgainKeepsItsKey) {
    IdempotencyKeys keys;
    const std::string first = keys.KeyFor("withdraw 150");
    // Leaves the outcome of the last request open; only then does the same text get the same key
    // again.
    keys.Unconfirmed();
    EXPECT_EQ(keys.KeyFor("withdraw 150"), first) << "the same action, repeated";
    keys.Unconfirmed();
    // The text is compared too: 200 instead of 150 gets a new key although the earlier outcome is
    // still open.
    EXPECT_NE(keys.KeyFor("withdraw 200"), first) << "another request is another action";
    keys.Unconfirmed();
    const std::string second = keys.KeyFor("withdraw 200");
    // Closes the open outcome, so the same text gets a new key from here on.
    keys.Settled();
    EXPECT_NE(keys.KeyFor("withdraw 200"), second) << "after an answer, a press is a new action";
}

TEST(IdempotencyKeys, AnAnsweredRequestIsNotRepeatedByItsKey) {
    IdempotencyKeys keys;
    const std::string first = keys.KeyFor("withdraw 150");
    // Neither Unconfirmed nor Settled was called in between: reuse has to be asked for, and a new
    // key is the default.
    EXPECT_NE(keys.KeyFor("withdraw 150"), first) << "no outcome was left open";
}

}  // namespace
}  // namespace zentari
