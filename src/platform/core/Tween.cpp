/*
 * Animates node properties over time. The Tweens functions add an entry to the running loop's
 * TweenManager; Advance then starts each entry once its delay is over, reads the start value from
 * the node at that moment and writes a new value on each pass until the end. Handles reach their
 * entry through a weak pointer, so calls on a finished tween do nothing. Finished or killed
 * entries are first marked dead and erased later, because completion callbacks may add or kill
 * tweens during the walk. Entries hold plain node pointers, which must stay valid while the entry
 * is live.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/FrameLoop.h"
#include "platform/Node.h"

namespace zentari {

namespace {
// Slack for clock values that land a hair before a delay or an end; without it the tween would
// wait one more frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kPi = 3.14159265358979323846f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// ---- handle ----

TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (auto e = entry_.lock(); e && !e->dead) {
        e->ease = ease;
        e->overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Ignored once the tween has started, since its progress is worked out from the delay and
    // would jump.
    if (auto e = entry_.lock(); e && !e->dead && !e->started) e->delay = std::max(0.0f, seconds);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    // There is one callback per tween, and a later call replaces it. Without a loop the Tweens
    // functions return an empty handle, so a callback given to it is neither kept nor run.
    if (auto e = entry_.lock(); e && !e->dead) e->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto e = entry_.lock(); e && !e->dead && e->manager) e->manager->Kill(*e, complete);
}

bool TweenHandle::IsActive() const {
    auto e = entry_.lock();
    return e && !e->dead;
}

// ---- starting tweens ----

namespace {
TweenHandle Start(Node& node, TweenProperty property, Vec2 to, float duration) {
    if (FrameLoop::instance) return FrameLoop::instance->Tweens().Add(node, property, to, duration);
    // No loop to run it: jump to the end value.
    TweenManager immediate;
    double zero = 0;
    immediate.SetClock(&zero);
    // Kill with complete set runs Start and then Apply at the end, so the node has its final value
    // before this returns.
    immediate.Add(node, property, to, duration).Kill(true);
    return {};
}
}  // namespace

TweenHandle Tweens::Move(Node& node, Vec2 worldTarget, float duration) {
    return Start(node, TweenProperty::Position, worldTarget, duration);
}
TweenHandle Tweens::MoveLocal(Node& node, Vec2 localTarget, float duration) {
    return Start(node, TweenProperty::LocalPosition, localTarget, duration);
}
TweenHandle Tweens::Scale(Node& node, Vec2 target, float duration) {
    return Start(node, TweenProperty::Scale, target, duration);
}
TweenHandle Tweens::Rotate(Node& node, float targetDegrees, float duration) {
    return Start(node, TweenProperty::Rotation, {targetDegrees, 0}, duration);
}
TweenHandle Tweens::RotateY(Node& node, float targetDegrees, float duration) {
    return Start(node, TweenProperty::RotationY, {targetDegrees, 0}, duration);
}
TweenHandle Tweens::Fade(Node& node, float targetAlpha, float duration) {
    return Start(node, TweenProperty::Alpha, {targetAlpha, 0}, duration);
}
TweenHandle Tweens::Fill(Node& node, float targetAmount, float duration) {
    return Start(node, TweenProperty::Fill, {targetAmount, 0}, duration);
}

TweenHandle Tweens::PunchScale(Node& node, Vec2 punch, float duration, int vibrato, float elasticity) {
    if (!FrameLoop::instance) return {};  // ends where it starts
    TweenHandle h = FrameLoop::instance->Tweens().Add(node, TweenProperty::PunchScale, {}, duration);
    // Configure before the first advance (the entry is private to the manager; set through Add's result).
    FrameLoop::instance->Tweens().ConfigureLast(punch, vibrato, elasticity, 0);
    return h;
}

TweenHandle Tweens::Shake(Node& node, float duration, float strength, int vibrato, float randomness) {
    if (!FrameLoop::instance) return {};
    TweenHandle h = FrameLoop::instance->Tweens().Add(node, TweenProperty::Shake, {}, duration);
    // The zero is the elasticity, which Apply reads for PunchScale but not for a shake; PunchScale
    // in turn passes zero for the randomness.
    FrameLoop::instance->Tweens().ConfigureLast({strength, strength}, vibrato, 0, randomness);
    return h;
}

void Tweens::Kill(Node& node, bool complete) {
    if (FrameLoop::instance) FrameLoop::instance->Tweens().KillNode(&node, complete);
}

size_t Tweens::CountOf(const Node& node) {
    return FrameLoop::instance ? FrameLoop::instance->Tweens().CountOf(&node) : 0;
}

// ---- manager ----

TweenHandle TweenManager::Add(Node& node, TweenProperty property, Vec2 to, float duration) {
    auto e = std::make_shared<detail::TweenEntry>();
    e->manager = this;
    e->node = &node;
    e->property = property;
    e->to = to;
    // Negative, infinite and NaN durations become 0, and such a tween finishes on the first pass
    // after its delay.
    e->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    // Delay and progress are both counted from this moment, not from the first pass.
    e->createdAt = now_ ? *now_ : 0;
    entries_.push_back(e);
    return TweenHandle(e);
}

// Writes to the newest entry, so it must directly follow the Add it belongs to; another Add in
// between would receive the settings.
void TweenManager::ConfigureLast(Vec2 punch, int vibrato, float elasticity, float randomness) {
    if (entries_.empty()) return;
    detail::TweenEntry& e = *entries_.back();
    e.punch = punch;
    e.vibrato = std::max(1, vibrato);
    e.elasticity = Clamp01(elasticity);
    e.randomness = std::clamp(randomness, 0.0f, 180.0f);
}

float TweenManager::NextRandom() {
    // xorshift32: a private, seedable stream so shakes do not disturb the game's random numbers.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The low 24 bits divided by their largest value give 0 to 1, both ends included. The state
    // must not be zero, because the shifts would then yield zero forever.
    return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

// Runs when the delay is over, not when the tween is added, so a delayed tween sets out from
// wherever the node is by then.
void TweenManager::Start(detail::TweenEntry& e) {
    e.started = true;
    Node& n = *e.node;
    switch (e.property) {
        case TweenProperty::Position: e.from = n.WorldPosition(); break;
        case TweenProperty::LocalPosition: e.from = n.position; break;
        case TweenProperty::Scale:
        case TweenProperty::PunchScale: e.from = n.scale; break;
        case TweenProperty::Rotation: e.from = {n.rotation, 0}; break;
        case TweenProperty::RotationY: e.from = {n.rotationY, 0}; break;
        case TweenProperty::Alpha: e.from = {n.alpha, 0}; break;
        case TweenProperty::Fill: e.from = {n.fill ? n.fill->amount : 0, 0}; break;
        case TweenProperty::Shake: {
            e.from = n.position;
            // Key offsets: each turns away from the previous direction by 180 +- randomness
            // degrees, shrinking to nothing; the last is the start itself.
            const int count = std::max(2, static_cast<int>(std::lround(e.vibrato * std::max(e.duration, 0.1f))));
            // The count above makes vibrato a rate for shakes: 10 over 0.5 seconds gives 5
            // offsets, with at least 2. For PunchScale the same field is the number of half swings
            // over the whole duration.
            e.shakePoints.clear();
            float angle = NextRandom() * 360.0f;
            for (int i = 0; i < count; ++i) {
                // With 5 offsets the strengths are 1, 0.8, 0.6, 0.4 and 0.2, and the zero point
                // added after the loop brings the node home.
                const float decay = 1.0f - static_cast<float>(i) / static_cast<float>(count);
                const float rad = angle * kPi / 180.0f;
                e.shakePoints.push_back({std::cos(rad) * e.punch.x * decay, std::sin(rad) * e.punch.y * decay});
                angle += 180.0f + (NextRandom() * 2 - 1) * e.randomness;
            }
            e.shakePoints.push_back({0, 0});
            break;
        }
    }
}

void TweenManager::Apply(detail::TweenEntry& e, float t, bool atEnd) {
    Node& n = *e.node;
    const float k = atEnd ? 1.0f : Evaluate(e.ease, Clamp01(t), e.overshoot);
    // At the end the target itself is written, so neither rounding nor an ease that stops
    // elsewhere leaves the node slightly off.
    auto lerp = [&](Vec2 a, Vec2 b) { return atEnd ? b : a + (b - a) * k; };
    auto lerp1 = [&](float a, float b) { return atEnd ? b : a + (b - a) * k; };
    switch (e.property) {
        case TweenProperty::Position: n.SetWorldPosition(lerp(e.from, e.to)); break;
        case TweenProperty::LocalPosition: n.position = lerp(e.from, e.to); break;
        case TweenProperty::Scale: n.scale = lerp(e.from, e.to); break;
        case TweenProperty::Rotation: n.rotation = lerp1(e.from.x, e.to.x); break;
        case TweenProperty::RotationY: n.rotationY = lerp1(e.from.x, e.to.x); break;
        // An ease may overshoot its target, so alpha and fill are held to 0..1 while positions,
        // scales and angles may swing past.
        case TweenProperty::Alpha: n.alpha = Clamp01(lerp1(e.from.x, e.to.x)); break;
        case TweenProperty::Fill:
            if (n.fill) n.fill->amount = Clamp01(lerp1(e.from.x, e.to.x));
            break;
        case TweenProperty::PunchScale: {
            if (atEnd) {
                n.scale = e.from;
                break;
            }
            // Damped oscillation: full swing out, elasticity-scaled swing back, fading linearly.
            const float u = Clamp01(t);
            // Vibrato 3 and elasticity 0.5 at the halfway point: sin(1.5 pi) is -1, halved to
            // -0.5, then faded by 1 - 0.5, so the scale stands at its start minus a quarter of the
            // punch.
            float wave = std::sin(kPi * static_cast<float>(e.vibrato) * u);
            if (wave < 0) wave *= e.elasticity;
            n.scale = e.from + e.punch * (wave * (1 - u));
            break;
        }
        case TweenProperty::Shake: {
            if (atEnd || e.shakePoints.size() < 2) {
                n.position = e.from;
                break;
            }
            // Six points make five stretches, so t = 0.5 gives u = 2.5: halfway between points 2
            // and 3. The cap on i keeps i + 1 inside the list at t = 1.
            const float u = Clamp01(t) * static_cast<float>(e.shakePoints.size() - 1);
            const size_t i = std::min(static_cast<size_t>(u), e.shakePoints.size() - 2);
            const float f = u - static_cast<float>(i);
            n.position = e.from + e.shakePoints[i] + (e.shakePoints[i + 1] - e.shakePoints[i]) * f;
            break;
        }
    }
}

void TweenManager::Advance(double now) {
    // Tells Kill to leave dead entries in the list, since erasing while this loop runs would shift
    // entries under the index.
    advancing_ = true;
    bool anyDead = false;
    const size_t count = entries_.size();
    // Tweens added by a completion wait for the next frame. Entries are walked without copying
    // their shared pointers (a copy each per frame was most of this loop): nothing removes an
    // entry before its completion runs, and it is not used after that.
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // Fetched by index on each pass because a callback's Add may reallocate the list. The
        // second bound in the loop covers a callback that clears it.
        detail::TweenEntry* e = entries_[i].get();
        if (e->dead) {
            anyDead = true;
            continue;
        }
        const double elapsed = now - e->createdAt;
        if (elapsed + kTimeEpsilon < e->delay) continue;
        if (!e->started) Start(*e);
        const double run = elapsed - e->delay;
        // Created at 2 with delay 0.5 and duration 1, a tween starts at 2.5, has t = 0.5 at time 3
        // and ends at 3.5.
        const bool atEnd = run + kTimeEpsilon >= e->duration;
        const float t = e->duration > 0 ? static_cast<float>(run / e->duration) : 1.0f;
        Apply(*e, t, atEnd);
        if (atEnd) {
            e->dead = true;
            anyDead = true;
            // Marked dead and its callback moved out before the call: the callback sees this tween
            // as finished, cannot complete it twice, and stays alive itself even if it clears the
            // list and frees the entry.
            auto done = std::move(e->onComplete);
            e->onComplete = nullptr;
            if (done) done();
        }
    }
    advancing_ = false;
    // Dead entries are skipped everywhere; the list is combed when this pass met one or grew.
    if (anyDead || entries_.size() != count) std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

// The caller must hold a shared pointer to the entry, as the handle and KillNode do, because the
// callback or the erase below may drop the list's own.
void TweenManager::Kill(detail::TweenEntry& e, bool complete) {
    if (e.dead) return;
    e.dead = true;
    if (complete && e.node) {
        // A tween still in its delay has read no start value yet, and PunchScale and Shake end on
        // exactly that value.
        if (!e.started) Start(e);
        Apply(e, 1, true);
        auto done = std::move(e.onComplete);
        e.onComplete = nullptr;
        if (done) done();
    }
    e.onComplete = nullptr;
    if (!advancing_) std::erase_if(entries_, [](const auto& x) { return x->dead; });
}

void TweenManager::KillNode(const Node* node, bool complete) {
    // Collected first because Kill erases from entries_, which would break a walk over it. The
    // copies also keep each entry alive, and one already killed by another's callback is passed
    // over by the dead check in Kill.
    std::vector<std::shared_ptr<detail::TweenEntry>> mine;
    for (auto& e : entries_)
        if (e->node == node && !e->dead) mine.push_back(e);
    for (auto& e : mine) Kill(*e, complete);
}

size_t TweenManager::Count() const {
    // Dead entries can still be in the list during Advance, so its size would count too many.
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->dead; }));
}

size_t TweenManager::CountOf(const Node* node) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [node](auto& e) { return !e->dead && e->node == node; }));
}

// Drops all tweens where they stand: no end values are written and no callbacks run.
void TweenManager::Clear() {
    for (auto& e : entries_) {
        e->dead = true;
        e->onComplete = nullptr;
        e->node = nullptr;
    }
    entries_.clear();
}

}  // namespace zentari
