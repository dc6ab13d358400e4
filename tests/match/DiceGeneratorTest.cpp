#include "match/DiceGenerator.h"

#include <gtest/gtest.h>

#include <array>

namespace zentari {
namespace {

// Chi-square statistic of observed counts against expected probabilities.
template <size_t N>
double ChiSquare(const std::array<int, N>& observed, const std::array<double, N>& p) {
    int total = 0;
    for (int o : observed) total += o;
    double chi = 0;
    for (size_t i = 0; i < N; ++i) {
        const double e = p[i] * total;
        chi += (observed[i] - e) * (observed[i] - e) / e;
    }
    return chi;
}

TEST(DiceGeneratorTest, TenThousandRollsFollowTheSixLawAndNeverRepeatASix) {
    Random random(20240601);
    int counter = 0;
    bool previousSix = false;
    std::array<int, 2> afterOther{};          // [six, not six] after a roll that was not a six
    std::array<int, 5> facesAfterOther{};     // faces 1..5 after a roll that was not a six
    std::array<int, 5> facesAfterSix{};
    int sixes = 0;
    for (int i = 0; i < 10000; ++i) {
        const DiceNumber d = DiceGenerator::GetDiceNumber(random, counter, false, true);
        const bool six = d == DiceNumber::SIX;
        ASSERT_FALSE(previousSix && six) << "two sixes in a row at roll " << i;
        if (six) ++sixes;
        if (previousSix) {
            ++facesAfterSix[static_cast<size_t>(d)];
            EXPECT_EQ(counter, 0);
        } else {
            ++afterOther[six ? 0 : 1];
            if (!six) ++facesAfterOther[static_cast<size_t>(d)];
        }
        previousSix = six;
    }
    // Bounds at p = 0.001: 10.83 for one degree of freedom, 18.47 for four.
    EXPECT_LT(ChiSquare(afterOther, {0.3, 0.7}), 10.83);
    EXPECT_LT(ChiSquare(facesAfterOther, {0.2, 0.2, 0.2, 0.2, 0.2}), 18.47);
    EXPECT_LT(ChiSquare(facesAfterSix, {0.2, 0.2, 0.2, 0.2, 0.2}), 18.47);
    EXPECT_NEAR(sixes / 10000.0, 0.3 / 1.3, 0.015);
}

TEST(DiceGeneratorTest, BotWinnerFlagHalvesTheSixChanceOnlyWithATokenOut) {
    struct Case { bool botWinner; bool tokenOut; double share; };
    const Case cases[] = {{false, false, 0.3}, {true, false, 0.3}, {true, true, 0.15}};
    for (const Case& c : cases) {
        Random random(99);
        int sixes = 0;
        const int rolls = 20000;
        for (int i = 0; i < rolls; ++i) {
            int counter = 0;  // every roll as the first of a turn
            if (DiceGenerator::GetDiceNumber(random, counter, c.botWinner, c.tokenOut) == DiceNumber::SIX) ++sixes;
        }
        EXPECT_NEAR(sixes / double(rolls), c.share, 0.015) << c.botWinner << c.tokenOut;
    }
}

}  // namespace
}  // namespace zentari
