#pragma once
// Turns a press on the board into a move request of the token under it, when the in-match
// screens let taps through.
#include "platform/Component.h"

namespace zentari {

class ClickDetector : public Component {
public:
    void Update(float dt) override;
};

}  // namespace zentari
