/*
 * Decides on a six with one draw in twenty, then picks among faces 1 to 5 with a second, even
 * draw.
 */
#include "match/DiceGenerator.h"

namespace zentari {

DiceNumber DiceGenerator::GetDiceNumber(Random& random, int& continuesSixAppearCount, bool isBotWinner,
                                        bool hasTokenOutOfYard) {
    if (continuesSixAppearCount <= 0) {
        const int r = random.RangeInclusive(0, 19);
        const int sixThreshold = (isBotWinner && hasTokenOutOfYard) ? 3 : 6;
        if (r < sixThreshold) {
            ++continuesSixAppearCount;
            return DiceNumber::SIX;
        }
    }
    // After a six the counter is 1, so this draw cannot repeat it; the counter then drops to 0.
    const int value = random.RangeInclusive(0, 4);
    if (continuesSixAppearCount > 0) --continuesSixAppearCount;
    return static_cast<DiceNumber>(value);
}

}  // namespace zentari
