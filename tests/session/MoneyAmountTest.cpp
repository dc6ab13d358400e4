// Typed amounts and balances in hundredths, and the money text every screen shows.
#include "session/MoneyAmount.h"

#include <gtest/gtest.h>

#include "session/GlobalGameManager.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// `cents` holds the amount in hundredths, and `std::nullopt` marks text that must be refused
// outright, not read in part.
struct TypedCase {
    const char* name;
    const char* typed;
    int decimals;
    std::optional<long long> cents;
};

// The rows sit on both sides of the limits. Seven whole digits pass ("9999999.99" gives 999999999)
// and eight are refused. `decimals` limits what may be typed but does not change the unit: "0075"
// with no decimals allowed still gives 7500 hundredths, while "60.5" is refused there.
const TypedCase kTypedCases[] = {
    {"whole", "150", 2, 15000},
    {"leading zeros", "0075", 0, 7500},
    {"one decimal", "150.5", 2, 15050},
    {"two decimals", "150.25", 2, 15025},
    {"largest", "9999999.99", 2, 999999999},
    {"zero", "0", 2, 0},
    {"letters around digits", "abc6e1x", 2, std::nullopt},
    {"exponent", "6e1", 2, std::nullopt},
    {"decimal where none is allowed", "60.5", 0, std::nullopt},
    {"three decimals", "60.125", 2, std::nullopt},
    {"point without digits after", "60.", 2, std::nullopt},
    {"point without digits before", ".5", 2, std::nullopt},
    {"two points", "6.0.1", 2, std::nullopt},
    {"sign", "-60", 2, std::nullopt},
    {"plus", "+60", 2, std::nullopt},
    {"blank", " 60", 2, std::nullopt},
    {"eight digits", "12345678", 2, std::nullopt},
    {"twenty-three digits", "12345678901234567890123", 0, std::nullopt},
    {"empty", "", 2, std::nullopt},
    {"digits of another script", "\xE0\xA5\xA7\xE0\xA5\xA6\xE0\xA5\xA6", 2, std::nullopt},
};

class TypedAmountTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedAmountTest, IsReadWholeOrRefused) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(MoneyAmount::ReadTyped(c.typed, c.decimals), c.cents);
}

INSTANTIATE_TEST_SUITE_P(Amounts, TypedAmountTest, ::testing::ValuesIn(kTypedCases), CaseName());

struct BalanceCase {
    const char* name;
    const char* balance;
    long long cents;
    const char* shown;
};

// Balances are read more leniently than typed amounts: a minus sign passes and extra decimals are
// cut, not rounded, so "10.999" gives 1099 and not 1100. Unreadable text counts as 0 but is shown
// unchanged, while empty text is shown as "0.00".
const BalanceCase kBalanceCases[] = {
    {"server text", "250.75", 25075, "250.75"},
    {"whole", "80", 8000, "80.00"},
    {"one decimal", "99.9", 9990, "99.90"},
    {"more decimals cut", "10.999", 1099, "10.99"},
    {"not known yet", "000", 0, "0.00"},
    {"empty", "", 0, "0.00"},
    {"not a number: shown as it came", "n/a", 0, "n/a"},
    {"negative", "-25", -2500, "-25.00"},
    {"too long to read: shown as it came", "99999999999999999999", 0, "99999999999999999999"},
};

class BalanceTest : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(BalanceTest, ReadsInHundredthsAndShowsTwoDecimals) {
    const BalanceCase& c = GetParam();
    EXPECT_EQ(MoneyAmount::BalanceCents(c.balance), c.cents);
    EXPECT_EQ(MoneyAmount::Shown(c.balance), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Balances, BalanceTest, ::testing::ValuesIn(kBalanceCases), CaseName());

// The three balances differ, so adding in a wrong one would show: 470 plus 170.50 would give 64050
// instead of 17050. Negative winnings give 0, not a negative amount to withdraw.
TEST(Withdrawable, IsTheWinningsOnly) {
    PlayerPersonalDetails account;
    account.mainWallet = "470";
    account.coins = "640";
    account.winWallet = "170.50";
    EXPECT_EQ(MoneyAmount::WithdrawableCents(account), 17050);
    account.winWallet = "-3";
    EXPECT_EQ(MoneyAmount::WithdrawableCents(account), 0);
}

}  // namespace
}  // namespace zentari
