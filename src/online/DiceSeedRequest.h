#pragma once
// Argument of "diceSeed": this player's own seed for the dice check (docs/DICE.md).
#include <string>

namespace zentari {

struct DiceSeedRequest {
    std::string userId;
    std::string tableId;
    std::string seed;  // 32 lower-case hex digits

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("tableId", tableId);
        v("seed", seed);
    }
};

}  // namespace zentari
