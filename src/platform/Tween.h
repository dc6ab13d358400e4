#pragma once
// Tweens: timed changes of a node's position, scale, rotation, alpha or fill amount, run by the
// frame loop after the routines of each frame. A tween belongs to its node: destroying the node
// (or Tweens::Kill) ends it without calling its on-complete callback.
//
//   Tweens::Scale(face, {1, 1}, 0.2f).SetEase(Ease::OutBack);
//   Tweens::Move(token, target, 0.2f).SetDelay(0.1f).OnComplete([this] { Landed(); });
//
// The start value is read when the tween starts (after its delay). At its end time the property
// takes the end value exactly (punch and shake return exactly to their start), then the callback
// runs. Time is the loop's clock: a 0.2 s tween created in frame N ends in frame N + 12 at 60 fps.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Geometry.h"

namespace zentari {

class Node;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, InOutBack, InSine, OutSine, InOutSine };

// The standard overshoot of the back easings.
inline constexpr float kBackOvershoot = 1.70158f;

// Eased progress for t in 0..1 (0 at 0 and 1 at 1; back easings leave 0..1 in between).
float Evaluate(Ease ease, float t, float overshoot = kBackOvershoot);

enum class TweenProperty { Position, LocalPosition, Scale, Rotation, RotationY, PunchScale, Shake, Alpha, Fill };

namespace detail {
struct TweenEntry;
}

class TweenManager;

// Refers to a live tween; all setters do nothing once the tween has ended. Copyable.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<detail::TweenEntry> entry) : entry_(std::move(entry)) {}

    TweenHandle& SetEase(Ease ease, float overshoot = kBackOvershoot);
    TweenHandle& SetDelay(float seconds);
    TweenHandle& OnComplete(std::function<void()> callback);
    // Ends the tween where it is (complete = false) or at its end value with its callback.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    std::weak_ptr<detail::TweenEntry> entry_;
};

// Starting tweens. Each needs FrameLoop::instance; without a loop the end value is set at once.
class Tweens {
public:
    // World-space move to a point (the node's parent may itself move meanwhile).
    static TweenHandle Move(Node& node, Vec2 worldTarget, float duration);
    static TweenHandle MoveLocal(Node& node, Vec2 localTarget, float duration);
    static TweenHandle Scale(Node& node, Vec2 target, float duration);
    static TweenHandle Scale(Node& node, float target, float duration) { return Scale(node, Vec2{target, target}, duration); }
    // In-plane rotation to an angle (degrees, counter-clockwise).
    static TweenHandle Rotate(Node& node, float targetDegrees, float duration);
    // Turn about the vertical screen axis to an angle (a card-flip look; 1080 = three turns).
    static TweenHandle RotateY(Node& node, float targetDegrees, float duration);
    // Damped oscillation of the scale around its start: amplitude punch, vibrato oscillations,
    // elasticity 0..1 (how far it swings back past the start). Ends at the start scale.
    static TweenHandle PunchScale(Node& node, Vec2 punch, float duration, int vibrato = 10, float elasticity = 1);
    // Random shake of the local position by up to strength, vibrato changes of direction, each
    // direction at most randomness degrees from the opposite of the previous. Ends at the start.
    static TweenHandle Shake(Node& node, float duration, float strength, int vibrato = 10, float randomness = 90);
    static TweenHandle Fade(Node& node, float targetAlpha, float duration);
    // The node's fill bar amount (0..1); the node needs a fill part.
    static TweenHandle Fill(Node& node, float targetAmount, float duration);
    // Ends every tween of the node (complete: jump to the end values and run the callbacks).
    static void Kill(Node& node, bool complete = false);
    static size_t CountOf(const Node& node);
};

namespace detail {
struct TweenEntry {
    TweenManager* manager = nullptr;
    Node* node = nullptr;
    TweenProperty property = TweenProperty::Position;
    Vec2 from, to;              // vectors, or x alone for scalar properties
    Vec2 punch;                 // punch amplitude
    float duration = 0;
    float delay = 0;
    Ease ease = Ease::Linear;
    float overshoot = kBackOvershoot;
    int vibrato = 10;
    float elasticity = 1;
    float randomness = 90;
    double createdAt = 0;
    bool started = false;
    bool dead = false;
    std::vector<Vec2> shakePoints;  // shake offsets at its vibrato key times
    std::function<void()> onComplete;
};
}  // namespace detail

// Runs the live tweens; owned by the frame loop.
class TweenManager {
public:
    TweenHandle Add(Node& node, TweenProperty property, Vec2 to, float duration);
    // Advances every tween to the time now; tweens added during the call start next frame.
    void Advance(double now);
    // Sets the punch/shake parameters of the tween added last.
    void ConfigureLast(Vec2 punch, int vibrato, float elasticity, float randomness);
    void KillNode(const Node* node, bool complete);
    void Kill(detail::TweenEntry& entry, bool complete);
    size_t Count() const;
    size_t CountOf(const Node* node) const;
    void Clear();
    void SetClock(const double* now) { now_ = now; }
    // Shake randomness source (seeded by the host).
    void SetSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }

private:
    void Apply(detail::TweenEntry& e, float t, bool atEnd);
    void Start(detail::TweenEntry& e);
    float NextRandom();  // 0..1
    std::vector<std::shared_ptr<detail::TweenEntry>> entries_;
    const double* now_ = nullptr;
    bool advancing_ = false;
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace zentari
