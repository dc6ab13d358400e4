/*
 * Runs tweens on scene nodes under a headless host and checks node values, completion callbacks
 * and the number of live tweens after exact frame counts. Each test starts a tween through the
 * static functions, steps the host, and reads the node the tween writes to. Frames are a sixtieth
 * of a second, so 0.2 s is 12 frames and 0.1 s is 6. Values at the end are mostly compared
 * exactly, because a finished tween must land on its target and not merely near it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/headless/HeadlessHost.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

class TweenTest : public ::testing::Test {
protected:
    HeadlessHost host;
    // The node belongs to the scene inside host, so host must be declared before this reference
    // and outlive it.
    Node& node = host.GetScene().Root().CreateChild("Face");
};

// Plain function pointers are enough because the table's lambdas capture nothing; the node is
// passed in.
struct EndCase {
    const char* name;
    TweenHandle (*start)(Node&);
    bool (*atEnd)(const Node&);
};

// Every case lasts 0.2 s, since the test counts 12 frames. Punch and Shake end where they began,
// at scale 1 and position 0.
const EndCase kEndCases[] = {
    {"Move", [](Node& n) { return Tweens::Move(n, {300, -120}, 0.2f); },
     [](const Node& n) { return n.position == Vec2{300, -120}; }},
    {"ScaleOutBack", [](Node& n) { return Tweens::Scale(n, 0.9f, 0.2f).SetEase(Ease::OutBack); },
     [](const Node& n) { return n.scale == Vec2{0.9f, 0.9f}; }},
    {"RotateY", [](Node& n) { return Tweens::RotateY(n, 1080, 0.2f).SetEase(Ease::InOutQuad); },
     [](const Node& n) { return n.rotationY == 1080.0f; }},
    {"Rotate", [](Node& n) { return Tweens::Rotate(n, -45, 0.2f).SetEase(Ease::InBack); },
     [](const Node& n) { return n.rotation == -45.0f; }},
    {"Fade", [](Node& n) { return Tweens::Fade(n, 0, 0.2f); }, [](const Node& n) { return n.alpha == 0.0f; }},
    {"Fill", [](Node& n) { n.fill.emplace(); return Tweens::Fill(n, 0.25f, 0.2f).SetEase(Ease::OutQuad); },
     [](const Node& n) { return n.fill->amount == 0.25f; }},
    {"Punch", [](Node& n) { return Tweens::PunchScale(n, {0.4f, 0.4f}, 0.2f, 10, 0.2f); },
     [](const Node& n) { return n.scale == Vec2{1, 1}; }},
    {"Shake", [](Node& n) { return Tweens::Shake(n, 0.2f, 30, 10, 50); },
     [](const Node& n) { return n.position == Vec2{0, 0}; }},
};

class TweenEndTest : public TweenTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TweenEndTest, ReachesItsExactEndValueAtItsEndTimeThenCallsBack) {
    const EndCase& c = GetParam();
    int completed = 0;
    c.start(node).OnComplete([&] { ++completed; });
    host.AdvanceFrames(11);
    EXPECT_EQ(completed, 0);
    // Punch and Shake are left out because their end value is also their start value, so being
    // there early would prove nothing.
    if (std::string(c.name) != "Punch" && std::string(c.name) != "Shake") {
        EXPECT_FALSE(c.atEnd(node));
    }
    host.StepFrame();  // frame 12: 0.2 s
    EXPECT_TRUE(c.atEnd(node));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::CountOf(node), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TweenEndTest, ::testing::ValuesIn(kEndCases),
                         CaseName());

TEST_F(TweenTest, OutBackOvershootsThenSettles) {
    float peak = 0;
    Tweens::Scale(node, 2.0f, 0.5f).SetEase(Ease::OutBack);
    for (int i = 0; i < 30; ++i) {
        host.StepFrame();
        peak = std::max(peak, node.scale.x);
    }
    // The travel is from 1 to 2, so a peak above 2.05 is an overshoot of more than 5 percent.
    EXPECT_GT(peak, 2.05f);
    EXPECT_EQ(node.scale.x, 2.0f);
}

TEST_F(TweenTest, SmallerOvershootSwingsLess) {
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), Evaluate(Ease::OutBack, 0.7f, 0.8f));
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f, 0.8f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f) << "in-back first pulls backwards";
}

TEST_F(TweenTest, PunchSwingsAroundTheStartAndReturnsToIt) {
    node.scale = {0.5f, 0.5f};
    Tweens::PunchScale(node, {0.2f, 0.2f}, 1.0f, 10, 0.2f);
    // Both start outside the expected swing on the wrong side, so the first frame replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 60; ++i) {
        host.StepFrame();
        lo = std::min(lo, node.scale.x);
        hi = std::max(hi, node.scale.x);
    }
    // A full punch would reach 0.5 + 0.2 = 0.7, so at least half of it must show.
    EXPECT_GT(hi, 0.6f);
    EXPECT_LT(lo, 0.5f);
    EXPECT_GT(lo, 0.45f) << "elasticity 0.2 keeps the back swing small";
    EXPECT_EQ(node.scale, (Vec2{0.5f, 0.5f}));
}

TEST_F(TweenTest, DelayDefersTheStartAndTheStartValueIsReadThen) {
    Tweens::MoveLocal(node, {100, 0}, 0.1f).SetDelay(0.1f);
    host.AdvanceFrames(3);
    node.position = {50, 0};  // moved by someone else before the tween starts
    host.AdvanceFrames(3);    // 0.1 s: starts now, from 50
    EXPECT_EQ(node.position.x, 50.0f);
    host.AdvanceFrames(3);
    // Three of the six frames have run: 50 + (100 - 50) / 2 = 75. A start value read at the call
    // would have given 50 here.
    EXPECT_NEAR(node.position.x, 75.0f, 0.01f);
    host.AdvanceFrames(3);
    EXPECT_EQ(node.position.x, 100.0f);
}

TEST_F(TweenTest, MoveTargetsWorldPositionUnderAMovedParent) {
    Node& parent = host.GetScene().Root().CreateChild("Board");
    parent.position = {100, 100};
    parent.scale = {2, 2};
    Node& token = parent.CreateChild("Token");
    Tweens::Move(token, {300, 100}, 0.1f);
    host.Advance(0.1);
    EXPECT_EQ(token.WorldPosition(), (Vec2{300, 100}));
    // The local target undoes the parent's offset and scale: (300 - 100) / 2 = 100 and (100 - 100)
    // / 2 = 0.
    EXPECT_EQ(token.position, (Vec2{100, 0}));
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
    int completed = 0;
    Tweens::MoveLocal(node, {100, 0}, 1.0f).OnComplete([&] { ++completed; });
    host.Advance(0.5);
    Tweens::Kill(node);
    const float x = node.position.x;
    host.Advance(1);
    EXPECT_EQ(node.position.x, x);
    EXPECT_EQ(completed, 0);
    TweenHandle h = Tweens::MoveLocal(node, {200, 0}, 1.0f).OnComplete([&] { ++completed; });
    // Passing true writes the end value and runs the completion at once, with no frame in between;
    // the plain kill above does neither.
    h.Kill(true);
    EXPECT_EQ(node.position.x, 200.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DestroyedNodeEndsItsTweensWithoutCallback) {
    int completed = 0;
    Node& doomed = host.GetScene().Root().CreateChild("Doomed");
    Tweens::Scale(doomed, 2.0f, 0.5f).OnComplete([&] { ++completed; });
    // The tween sits on a child, so destroying the parent has to end the tweens of the whole
    // subtree.
    Tweens::Fade(doomed.CreateChild("Child"), 0, 0.5f).OnComplete([&] { ++completed; });
    host.StepFrame();
    doomed.Destroy();
    host.Advance(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(host.Loop().Tweens().Count(), 0u);
}

TEST_F(TweenTest, ACompletionCanChainAndKillTweensOfTheSameFrame) {
    // Ending in the same frame: the first completion starts the node's next tween (with enough
    // others to make the list grow) and kills the second tween, which must then neither run on
    // nor call back; the chained tween runs from the next frame.
    Node& other = host.GetScene().Root().CreateChild("Other");
    std::vector<Node*> crowd;
    for (int i = 0; i < 64; ++i) crowd.push_back(&host.GetScene().Root().CreateChild("Crowd"));
    int chained = 0, killed = 0;
    // This tween is started before the one on other, so its completion can kill that one although
    // both are due in the same frame.
    Tweens::MoveLocal(node, {100, 0}, 0.5f).OnComplete([&] {
        Tweens::MoveLocal(node, {100, 80}, 0.5f).OnComplete([&] { ++chained; });
        for (Node* n : crowd) Tweens::Fade(*n, 0, 0.25f);
        Tweens::Kill(other);
    });
    Tweens::Scale(other, 3.0f, 0.5f).OnComplete([&] { ++killed; });
    host.Advance(0.5);
    EXPECT_EQ(node.position, (Vec2{100, 0}));
    EXPECT_EQ(killed, 0);
    // The value itself is not checked, only that it stays the same through the next half second,
    // which shows the killed tween no longer writes.
    const Vec2 otherScale = other.scale;
    host.Advance(0.5);
    EXPECT_EQ(node.position, (Vec2{100, 80}));
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(other.scale, otherScale);
    EXPECT_EQ(killed, 0);
    EXPECT_EQ(crowd.back()->alpha, 0.0f);
    // The chained tween and all 64 fades must have left the list too, not just the killed one.
    EXPECT_EQ(host.Loop().Tweens().Count(), 0u);
}

}  // namespace
}  // namespace zentari
