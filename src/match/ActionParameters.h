#pragma once
// The computer opponent's action table: per situation, column 0 counts the player's choices of
// it and column 1 how often it was on offer. Stored under "AI_Data" as {"actions":[18 numbers]}.
#include <array>
#include <cstddef>

#include "match/ActionStates.h"

namespace zentari {

struct ActionParameters {
    std::array<std::array<int, 2>, ACTION_STATE_COUNT> actions{};

    static ActionParameters Default() {
        ActionParameters p;
        p.actions = {{{10, 10}, {10, 10}, {10, 10}, {8, 10}, {8, 10}, {5, 10}, {1, 10}, {7, 10}, {5, 10}}};
        return p;
    }
    std::array<int, 2>& operator[](ActionStates s) { return actions[static_cast<std::size_t>(s)]; }
    const std::array<int, 2>& operator[](ActionStates s) const { return actions[static_cast<std::size_t>(s)]; }
    bool operator==(const ActionParameters&) const = default;

    template <class V> void visit(V& v) { v("actions", actions); }
};

}  // namespace zentari
