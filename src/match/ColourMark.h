#pragma once
// A seat colour's shape mark (circle, triangle, square, star) drawn over a token, a die or a seat
// panel while the player's colour-blind switch is on, so the seats can be told apart without
// colour. The mark is a child node "ColourMark" that follows its target's moves and turns; the
// match shows or hides every mark when the switch changes.
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Geometry.h"
#include "session/BoardColors.h"

namespace zentari {

class Node;

class ColourMark : public Component {
public:
    static constexpr const char* NODE_NAME = "ColourMark";

    // Puts the colour's mark on the target (once; a second call re-colours it): side is its size
    // in the target's units, offset its centre from the target's.
    static ColourMark& Attach(Node& target, BoardColors colour, float side, Vec2 offset = {});
    static ColourMark& Attach(Node& target, std::string_view colourName, float side, Vec2 offset = {});
    static std::string PicturePath(BoardColors colour);
    // True while the session's switch is on.
    static bool IsOn();

    // Shows or hides every live mark as the switch now stands.
    static void ShowAll();

    ColourMark();
    ~ColourMark() override;

    Node* mark = nullptr;
};

}  // namespace zentari
