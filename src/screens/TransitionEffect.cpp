/*
 * Plays a full white flash over a set of pictures. ShowAnimation gathers the pictures once and
 * starts the Flash routine; isShowingAnimation stays set until that routine ends and blocks a
 * second start.
 */
#include "screens/TransitionEffect.h"

#include "platform/Host.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Tween.h"

namespace zentari {

TransitionEffect* TransitionEffect::instance = nullptr;

TransitionEffect::TransitionEffect() { instance = this; }

TransitionEffect::~TransitionEffect() {
    if (instance == this) instance = nullptr;
}

void TransitionEffect::ShowAnimation() {
    if (isShowingAnimation || !node()) return;
    if (childTransforms.empty())
        for (const auto& child : GetNode().Children())
            if (child->picture) childTransforms.push_back(child.get());
    isShowingAnimation = true;
    StartRoutine(Flash());
}

Routine TransitionEffect::Flash() {
    for (Node* picture : childTransforms) {
        picture->SetActive(true);
        if (picture->picture) picture->picture->tint = Color::White();
        picture->alpha = 1;
    }
    co_await Wait(HOLD_TIME);
    for (Node* picture : childTransforms) {
        // Without a Host there is no random source, so each picture takes the full 1 s.
        float fade = MAX_FADE_TIME;
        if (Host::instance) fade = Host::instance->GetRandom().Range(MIN_FADE_TIME, MAX_FADE_TIME);
        Tweens::Fade(*picture, 0, fade);
    }
    // As long as the longest fade, so the flag drops only when that fade has had its time.
    co_await Wait(SETTLE_TIME);
    isShowingAnimation = false;
}

}  // namespace zentari
