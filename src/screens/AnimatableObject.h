#pragma once
// Slides an element in from a side (or pops it by scale, or just shows it) and sends it out again.
// In: from 1000 units off its resting place back to it in 0.5 s. Out: 1000 units away in 0.4 s,
// where it stays; the next "in" takes the position it finds as its resting place.
#include "platform/Component.h"
#include "platform/Tween.h"
#include "screens/AnimationDirection.h"

namespace zentari {

class AnimatableObject : public Component {
public:
    explicit AnimatableObject(AnimationDirection direction = AnimationDirection::SCALE) : animationDirection(direction) {}

    static constexpr float ANIMATION_DISTANCE = 1000;
    static constexpr float COME_TIME = 0.5f;
    static constexpr float OUT_TIME = 0.4f;
    static constexpr float SLIDE_OVERSHOOT = 0.8f;

    AnimationDirection animationDirection;
    Ease IN_ANIMATION_TYPE = Ease::InBack;    // easing of the leave movement
    Ease OUT_ANIMATION_TYPE = Ease::OutBack;  // easing of the enter movement

    // true: bring the element in; false: send it out.
    void Animate(bool show);
    void ShowComeAnimation();
    void ShowOutAnimation();

private:
    Vec2 Offset() const;
};

}  // namespace zentari
