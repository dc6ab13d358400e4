#pragma once
// A white flash: every picture of childTransforms turns opaque white, holds 0.5 s, then fades out
// over its own random time between 0.1 and 1 s. A flash asked for while one runs is ignored.
#include <vector>

#include "platform/Component.h"

namespace zentari {

class TransitionEffect : public Component {
public:
    static TransitionEffect* instance;  // the live one; set when made, cleared when destroyed

    TransitionEffect();
    ~TransitionEffect() override;

    static constexpr float HOLD_TIME = 0.5f;
    static constexpr float MIN_FADE_TIME = 0.1f;
    static constexpr float MAX_FADE_TIME = 1.0f;
    static constexpr float SETTLE_TIME = 1.0f;

    // Empty: the node's children with a picture are taken when the flash first runs.
    std::vector<Node*> childTransforms;
    bool isShowingAnimation = false;

    void ShowAnimation();

private:
    Routine Flash();
};

}  // namespace zentari
