#pragma once
// One occupied point of the board and the tokens resting or passing there.
#include <vector>

namespace zentari {

class TokenScript;

struct PlayersOnSamePos {
    int tokenGlobalPos = 0;  // grouping key
    std::vector<TokenScript*> tokens;
    bool isOnHorizontalLane = true;
};

}  // namespace zentari
