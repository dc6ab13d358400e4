#pragma once
// The player's picture reference and match counters.
#include <array>
#include <string>

#include "session/GameMode.h"
#include "session/MatchCounters.h"

namespace zentari {

// [GameMode][MatchCounters]; written as one flat array, row after row.
using WinMatches = std::array<std::array<int, MATCH_COUNTER_COUNT>, GAME_MODE_COUNT>;

struct PlayerProgressData {
    std::string profilePicture = "user";
    std::string socialId;
    WinMatches winMatches{};

    int& Count(GameMode mode, MatchCounters counter) {
        return winMatches[static_cast<int>(mode)][static_cast<int>(counter)];
    }
    int Count(GameMode mode, MatchCounters counter) const {
        return winMatches[static_cast<int>(mode)][static_cast<int>(counter)];
    }

    template <class V> void visit(V& v) {
        v("profilePicture", profilePicture);
        v("socialId", socialId);
        v("winMatches", winMatches);
    }
};

}  // namespace zentari
