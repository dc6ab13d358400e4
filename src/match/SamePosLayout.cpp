/*
 * Collects the tokens standing on the board under the key BoardRules gives their position, then
 * moves, scales and layers each group around one anchor point. ManagePlayersOnSamePos runs both
 * halves in order: Group reads the seats afresh and AdjustTokens applies a template to the result.
 * No state is kept between calls. The groups only borrow token pointers, so they must not outlive
 * the tokens.
 */
#include "match/SamePosLayout.h"

#include "match/BoardRules.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Node.h"

namespace zentari {

std::vector<PlayersOnSamePos> SamePosLayout::Group(const std::array<PlayerScript*, 4>& seats) {
    std::vector<PlayersOnSamePos> groups;
    for (PlayerScript* seat : seats) {
        if (!seat) continue;
        for (TokenScript* t : seat->tokens) {
            // Position 0 is the yard, so waiting tokens are left out and keep their own places;
            // END_POS itself is still grouped.
            if (!t || t->currentPos <= 0 || t->currentPos > BoardRules::END_POS) continue;
            const int key = BoardRules::GroupingKey(t->currentPos, seat->globalValue);
            const int index = GetListIndex(groups, key);
            if (index >= 0) {
                groups[static_cast<size_t>(index)].tokens.push_back(t);
            } else {
                const bool onTrack = t->currentPos <= BoardRules::LAST_SHARED_POS;
                // The token that opens a group settles its lane direction; later ones only join
                // the list.
                groups.push_back(PlayersOnSamePos{key, {t}, IsOnHorizontalLane(onTrack, key, seat->globalValue)});
            }
        }
    }
    return groups;
}

int SamePosLayout::GetListIndex(const std::vector<PlayersOnSamePos>& groups, int key) {
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].tokenGlobalPos == key) return static_cast<int>(i);
    return -1;
}

bool SamePosLayout::IsOnHorizontalLane(bool isGlobalPos, int key, int globalValue) {
    // Past the shared track the seat alone decides. On the track the key does: 12 falls in 11 to
    // 13 and is horizontal, 14 falls in no range and is vertical.
    if (!isGlobalPos) return globalValue == 0 || globalValue == 26;
    const int g = key;
    return (g >= 1 && g <= 5) || (g >= 11 && g <= 13) || (g >= 19 && g <= 24) || (g >= 26 && g <= 31) ||
           (g >= 37 && g <= 39) || (g >= 45 && g <= 50) || g == 52;
}

void SamePosLayout::AdjustTokens(const std::vector<PlayersOnSamePos>& groups, const Node* horizontal,
                                 const Node* vertical) {
    for (const PlayersOnSamePos& group : groups) {
        if (group.tokens.empty()) continue;
        const TokenScript* first = group.tokens.front();
        // currentPos counts along a seat's own route, so position and route must come from the
        // same token. Position 5 reads route[4].
        const std::vector<WayPoint>& route = first->parentPlayerScript->wayPoints;
        const int pos = first->currentPos;
        if (pos < 1 || pos > static_cast<int>(route.size())) continue;
        const WayPoint& anchor = route[static_cast<size_t>(pos - 1)];
        const Node* layouts = group.isOnHorizontalLane ? horizontal : vertical;
        const size_t n = group.tokens.size();
        const Node* layout = nullptr;
        // Groups larger than the template use its last layout: with 4 layouts, 6 tokens take
        // Child(3). The count check also keeps the subtraction from wrapping below zero.
        if (layouts && layouts->ChildCount() > 0)
            layout = layouts->Child(std::min(n, layouts->ChildCount()) - 1);
        for (size_t j = 0; j < n; ++j) {
            TokenScript* t = group.tokens[j];
            // A moving token is left to its walk but still counts in n and keeps slot j, so its
            // neighbours leave that place free.
            if (t->IsTokenMoving()) continue;
            const Node* slot = layout && layout->ChildCount() > 0 ? layout->Child(j % layout->ChildCount()) : nullptr;
            if (!slot) {
                t->SetPos(anchor.pos);
                t->SetScale(1);
                t->SetLayer(anchor.layer);
                continue;
            }
            t->SetPos(anchor.pos + layout->position + slot->position);
            t->SetScale(slot->scale.x);
            t->SetLayer(slot->order.value_or(0) + anchor.layer);
        }
    }
}

void SamePosLayout::ManagePlayersOnSamePos(const std::array<PlayerScript*, 4>& seats, const Node* horizontal,
                                           const Node* vertical) {
    AdjustTokens(Group(seats), horizontal, vertical);
}

}  // namespace zentari
