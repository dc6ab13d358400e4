/*
 * Checks the timing and end states of the show and hide animations and of the white flash. Each
 * test builds nodes in a headless scene, attaches the component and moves the host's clock by
 * hand, so no real time passes. Most checks sit just before and just after the moment an animation
 * should end, which pins its length down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/AnimatableObject.h"
#include "screens/TransitionEffect.h"

namespace zentari {
namespace {

class ScreenEffectsTest : public ::testing::Test {
protected:
    // The node belongs to the scene, and the reference is valid until the node is destroyed.
    Node& MakeElement(Vec2 position) {
        Node& element = host.GetScene().Root().CreateChild("Element");
        element.position = position;
        return element;
    }
    HeadlessHost host;
};

TEST_F(ScreenEffectsTest, ScaleComeGrowsFromZeroToItsScaleInHalfASecond) {
    Node& element = MakeElement({0, 0});
    auto& anim = element.AddComponent<AnimatableObject>(AnimationDirection::SCALE);
    anim.Animate(true);
    // Checked before any time passes: the element must be at zero at once, or it would show at
    // full size for a frame.
    EXPECT_EQ(element.scale, Vec2(0, 0));
    host.Advance(0.45);
    EXPECT_NE(element.scale, Vec2(1, 1));
    // The two steps bracket the half second: still growing at 0.45 s, exactly at full scale at
    // 0.51 s.
    host.Advance(0.06);
    EXPECT_EQ(element.scale, Vec2(1, 1));
}

TEST_F(ScreenEffectsTest, ScaleOutShrinksToZeroInPointFourSeconds) {
    Node& element = MakeElement({0, 0});
    element.AddComponent<AnimatableObject>(AnimationDirection::SCALE).Animate(false);
    host.Advance(0.41);
    EXPECT_EQ(element.scale, Vec2(0, 0));
}

struct SlideCase {
    AnimationDirection direction;
    Vec2 away;
};

TEST_F(ScreenEffectsTest, SlideOutMovesAThousandUnitsAndStaysThere) {
    // The offsets are relative to the element's own place: LEFT takes (100, 50) to (-900, 50). TOP
    // is positive y.
    const SlideCase cases[] = {
        {AnimationDirection::LEFT, {-1000, 0}},
        {AnimationDirection::RIGHT, {1000, 0}},
        {AnimationDirection::TOP, {0, 1000}},
        {AnimationDirection::BOTTOM, {0, -1000}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        Node& element = MakeElement({100, 50});
        element.AddComponent<AnimatableObject>(c.direction).Animate(false);
        host.Advance(0.35);
        EXPECT_NE(element.position, Vec2(100, 50) + c.away);
        // Brackets the 0.4 s of the way out: 0.35 s is too early, 0.41 s is past the end. The way
        // in takes 0.5 s.
        host.Advance(0.06);
        EXPECT_EQ(element.position, Vec2(100, 50) + c.away);
        host.Advance(1.0);
        EXPECT_EQ(element.position, Vec2(100, 50) + c.away);
        // Removes the element and runs a frame, so that the next case starts without it.
        element.Destroy();
        host.StepFrame();
    }
}

TEST_F(ScreenEffectsTest, SlideComeStartsOffScreenAndSettlesOnItsPlace) {
    const SlideCase cases[] = {
        {AnimationDirection::LEFT, {-1000, 0}},
        {AnimationDirection::BOTTOM, {0, -1000}},
    };
    for (const SlideCase& c : cases) {
        Node& element = MakeElement({100, 50});
        element.AddComponent<AnimatableObject>(c.direction).Animate(true);
        // The jump to the outer position happens inside Animate: for BOTTOM, (100, 50) starts at
        // (100, -950).
        EXPECT_EQ(element.position, Vec2(100, 50) + c.away);
        host.Advance(0.51);
        EXPECT_EQ(element.position, Vec2(100, 50));
        element.Destroy();
        host.StepFrame();
    }
}

TEST_F(ScreenEffectsTest, HideShowsAndHidesAtOnce) {
    Node& element = MakeElement({0, 0});
    auto& anim = element.AddComponent<AnimatableObject>(AnimationDirection::HIDE);
    anim.Animate(false);
    EXPECT_FALSE(element.ActiveSelf());
    anim.Animate(true);
    EXPECT_TRUE(element.ActiveSelf());
}

TEST_F(ScreenEffectsTest, FlashTurnsWhiteHoldsThenFadesAndIgnoresRepeats) {
    Node& flash = MakeElement({0, 0});
    // The pieces start tinted and invisible, so full alpha and white afterwards can come only from
    // ShowAnimation.
    for (int i = 0; i < 4; ++i) {
        Node& piece = flash.CreateChild("Piece");
        piece.picture.emplace();
        piece.picture->tint = Color{0.2f, 0.3f, 0.4f, 1};
        piece.alpha = 0;
    }
    auto& effect = flash.AddComponent<TransitionEffect>();
    EXPECT_EQ(TransitionEffect::instance, &effect);
    effect.ShowAnimation();
    EXPECT_TRUE(effect.isShowingAnimation);
    ASSERT_EQ(effect.childTransforms.size(), 4u);
    for (Node* piece : effect.childTransforms) {
        EXPECT_EQ(piece->alpha, 1);
        EXPECT_EQ(piece->picture->tint, Color::White());
    }
    host.Advance(0.45);
    for (Node* piece : effect.childTransforms) EXPECT_EQ(piece->alpha, 1);
    // The clock is now at 1.35 s: every piece has begun to fade, but the 1.5 s flash is not over.
    host.Advance(0.9);  // fading, the flash still running
    EXPECT_TRUE(effect.isShowingAnimation);
    effect.ShowAnimation();  // ignored: nothing turns white again
    for (Node* piece : effect.childTransforms) EXPECT_LT(piece->alpha, 1);
    // Reaches 1.6 s since the first call. Had the repeated call restarted the flash, it would
    // still be running here.
    host.Advance(0.25);  // every fade lasts at most 1 s, the flash 1.5 s in all
    for (Node* piece : effect.childTransforms) EXPECT_EQ(piece->alpha, 0);
    EXPECT_FALSE(effect.isShowingAnimation);
    // Once the flag is down, a new call is accepted and turns the pieces white again.
    effect.ShowAnimation();
    EXPECT_EQ(effect.childTransforms.front()->alpha, 1);
}

}  // namespace
}  // namespace zentari
