/*
 * Brings a node in or sends it out by starting a tween from the state the node is in. HIDE
 * switches the active flag at once, SCALE runs to or from zero, and the remaining directions slide
 * by the displacement that Offset() gives. No resting value is kept here: each entry reads it from
 * the node when called.
 */
#include "screens/AnimatableObject.h"

#include "platform/Node.h"

namespace zentari {

void AnimatableObject::Animate(bool show) {
    if (show) ShowComeAnimation();
    else ShowOutAnimation();
}

// Positive y is TOP. With LEFT, an element resting at x = 200 starts its entry at x = -800.
Vec2 AnimatableObject::Offset() const {
    switch (animationDirection) {
        case AnimationDirection::LEFT: return {-ANIMATION_DISTANCE, 0};
        case AnimationDirection::RIGHT: return {ANIMATION_DISTANCE, 0};
        case AnimationDirection::TOP: return {0, ANIMATION_DISTANCE};
        case AnimationDirection::BOTTOM: return {0, -ANIMATION_DISTANCE};
        default: return {};
    }
}

void AnimatableObject::ShowComeAnimation() {
    if (!node()) return;
    Node& element = GetNode();
    switch (animationDirection) {
        case AnimationDirection::HIDE:
            element.SetActive(true);
            return;
        case AnimationDirection::SCALE: {
            const Vec2 restScale = element.scale;
            element.scale = {0, 0};
            Tweens::Scale(element, restScale, COME_TIME).SetEase(OUT_ANIMATION_TYPE);
            return;
        }
        default: {
            // The resting place must be read before the node is displaced, since it is the tween's
            // target.
            const Vec2 rest = element.position;
            element.position = rest + Offset();
            Tweens::MoveLocal(element, rest, COME_TIME).SetEase(OUT_ANIMATION_TYPE, SLIDE_OVERSHOOT);
            return;
        }
    }
}

void AnimatableObject::ShowOutAnimation() {
    if (!node()) return;
    Node& element = GetNode();
    switch (animationDirection) {
        case AnimationDirection::HIDE:
            element.SetActive(false);
            return;
        case AnimationDirection::SCALE:
            Tweens::Scale(element, Vec2{0, 0}, OUT_TIME).SetEase(IN_ANIMATION_TYPE);
            return;
        default:
            Tweens::MoveLocal(element, element.position + Offset(), OUT_TIME).SetEase(IN_ANIMATION_TYPE, SLIDE_OVERSHOOT);
            return;
    }
}

}  // namespace zentari
