#pragma once
// The offline die: a six comes with chance 6 in 20 (3 in 20 when the server flagged a bot winner
// and the seat has a token out), and never twice in a row for the same seat.
#include "match/DiceNumber.h"
#include "platform/Random.h"

namespace zentari {

class DiceGenerator {
public:
    // continuesSixAppearCount is the seat's counter of sixes not yet followed by another roll.
    static DiceNumber GetDiceNumber(Random& random, int& continuesSixAppearCount, bool isBotWinner,
                                    bool hasTokenOutOfYard);
};

}  // namespace zentari
