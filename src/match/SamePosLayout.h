#pragma once
// Lays out the tokens that share a point so each stays visible: offsets, sizes and drawing
// orders come from a layout template chosen by group size and by the run the point lies on.
// A template's child k is the layout for k + 1 tokens; its children are the slots (position
// relative to the anchor, x scale, drawing order offset).
#include <array>
#include <vector>

#include "match/PlayersOnSamePos.h"

namespace zentari {

class Node;
class PlayerScript;

class SamePosLayout {
public:
    static std::vector<PlayersOnSamePos> Group(const std::array<PlayerScript*, 4>& seats);
    static int GetListIndex(const std::vector<PlayersOnSamePos>& groups, int key);
    static bool IsOnHorizontalLane(bool isGlobalPos, int key, int globalValue);
    static void AdjustTokens(const std::vector<PlayersOnSamePos>& groups, const Node* horizontal,
                             const Node* vertical);
    static void ManagePlayersOnSamePos(const std::array<PlayerScript*, 4>& seats, const Node* horizontal,
                                       const Node* vertical);
};

}  // namespace zentari
