#pragma once
// A seat's tokens sorted by situation for one die value; a token may be listed more than once
// (once per opposing token that qualifies).
#include <array>
#include <cstddef>
#include <vector>

#include "match/ActionStates.h"

namespace zentari {

class TokenScript;

struct MovableTokensData {
    std::array<std::vector<TokenScript*>, ACTION_STATE_COUNT> movableTokens;

    std::vector<TokenScript*>& operator[](ActionStates s) { return movableTokens[static_cast<std::size_t>(s)]; }
    const std::vector<TokenScript*>& operator[](ActionStates s) const {
        return movableTokens[static_cast<std::size_t>(s)];
    }
};

}  // namespace zentari
