#pragma once
// The frame loop: one per host, on the frame thread. Step(dt) runs one frame, in this order:
//   1. drain MainThreadQueue (results handed over by background threads);
//   2. advance the clock by dt and count the frame;
//   3. Start() of components added since the last frame, then Update(dt) of active components;
//   4. due invokes, then due routines (each resumes at most once per frame);
//   5. tweens;
//   6. end of frame: EndOfFrame() routines resume, then deferred destroys happen.
// Game code never reads a system clock: Time() is the sum of the dt passed in.
//
// Routines, invokes and tweens belong to an owner (a Node or a Component, both LoopOwners);
// destroying the owner ends them, so nothing ever runs on a destroyed object.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/LifeScope.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace zentari {

class Node;
class Component;
class FrameLoop;

namespace detail {
struct RoutineEntry;
struct InvokeEntry;
}  // namespace detail

// Refers to a started routine. Move-only; dropping it does not stop the routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    RoutineHandle(RoutineHandle&&) noexcept = default;
    RoutineHandle& operator=(RoutineHandle&&) noexcept = default;
    RoutineHandle(const RoutineHandle&) = delete;
    RoutineHandle& operator=(const RoutineHandle&) = delete;

    void Stop();
    bool IsRunning() const;

private:
    std::weak_ptr<detail::RoutineEntry> entry_;
};

// Refers to a pending invoke (one-shot or repeating). Copyable.
class InvokeHandle {
public:
    InvokeHandle() = default;
    explicit InvokeHandle(std::weak_ptr<detail::InvokeEntry> e) : entry_(std::move(e)) {}
    void Cancel();
    bool IsPending() const;

private:
    std::weak_ptr<detail::InvokeEntry> entry_;
};

namespace detail {
struct RoutineEntry {
    FrameLoop* loop = nullptr;
    const void* owner = nullptr;
    RoutineTask task;
    std::coroutine_handle<RoutinePromise> root;
    bool running = false;   // being resumed right now
    bool dead = false;      // finished or stopped; frame destroyed or about to be
};
struct InvokeEntry {
    FrameLoop* loop = nullptr;
    const void* owner = nullptr;
    std::function<void()> fn;
    double due = 0;
    double period = 0;
    bool repeating = false;
    bool running = false;
    bool dead = false;
};
}  // namespace detail

class FrameLoop {
public:
    static FrameLoop* instance;  // set by the constructor, cleared by the destructor

    FrameLoop();
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    void Step(double dt);

    // Game time runs at this rate (0 freezes timed waits, invokes and tweens; frames still run).
    void SetTimeScale(double scale) { timeScale_ = scale >= 0 ? scale : 0; }
    double TimeScale() const { return timeScale_; }

    double Time() const { return now_; }          // seconds since start
    double DeltaTime() const { return dt_; }      // of the current frame
    uint64_t FrameCount() const { return frame_; }
    bool InEndOfFrame() const { return inEndOfFrame_; }

    // Usually called through LoopOwner. An empty routine gives an empty handle. The routine runs at
    // once up to its first wait.
    RoutineHandle StartRoutine(const void* owner, Routine routine);
    InvokeHandle Invoke(const void* owner, std::function<void()> fn, double delay);
    // First call after `first` seconds, then every `period` seconds measured from the first (no
    // drift). A frame longer than the period runs the missed calls in that frame. period <= 0:
    // once every frame.
    InvokeHandle InvokeRepeating(const void* owner, std::function<void()> fn, double first, double period);
    void StopRoutines(const void* owner);
    void CancelInvokes(const void* owner);
    // Ends everything the owner has: routines, invokes and (for a node) tweens.
    void ReleaseOwner(const void* owner);

    void StopRoutine(detail::RoutineEntry& entry);
    void CancelInvoke(detail::InvokeEntry& entry);

    TweenManager& Tweens() { return tweens_; }

    // Deferred destruction at the end of the frame (Node::Destroy calls this).
    void DeferDestroy(Node& node);
    void ForgetNode(const Node& node);  // a node marked for destruction went away earlier
    // Runs fn at the end of the current frame (after end-of-frame routines).
    void AtEndOfFrame(std::function<void()> fn);

    // Component life cycle (Node::AddComponent and ~Component call these).
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);

    // The earliest loop time at which a routine or invoke may next have work: Time() when one waits
    // for the next frame or a condition, +infinity when nothing is scheduled. Hosts sleep until then.
    double NextWakeTime() const;

    size_t LiveRoutines() const;
    size_t PendingInvokes() const;
    size_t RoutinesOf(const void* owner) const;
    size_t InvokesOf(const void* owner) const;

private:
    void Resume(detail::RoutineEntry& e);
    void Finish(detail::RoutineEntry& e);
    bool IsDue(const detail::RoutineEntry& e) const;
    void RunInvokes();
    void RunRoutines();
    void RunEndOfFrame();
    void RunComponents();
    void Sweep();

    double now_ = 0;
    double dt_ = 0;
    double timeScale_ = 1;
    uint64_t frame_ = 0;
    bool inEndOfFrame_ = false;
    int stepping_ = 0;
    std::vector<std::shared_ptr<detail::RoutineEntry>> routines_;
    std::vector<std::shared_ptr<detail::InvokeEntry>> invokes_;
    std::vector<Node*> pendingDestroy_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<Component*> components_;
    std::vector<Component*> updating_;  // the registered components that override Update
    std::vector<Component*> pendingStart_;
    // An entry of these lists ended or went this frame; Sweep combs only those.
    bool routinesEnded_ = false;
    bool invokesEnded_ = false;
    bool componentsGone_ = false;
    TweenManager tweens_;
};

// Base of everything that owns routines and invokes (Node, Component). Releasing it from the loop
// ends them and its life scope, so callbacks bound with Scoped() are dropped from then on. A node
// releases itself and every component and node below it before it destroys any of them; other
// owners call ReleaseFromLoop() first thing in their destructors. Nothing starts after release.
class LoopOwner {
public:
    LoopOwner() = default;
    LoopOwner(const LoopOwner&) = delete;
    LoopOwner& operator=(const LoopOwner&) = delete;
    virtual ~LoopOwner() { ReleaseFromLoop(); }

    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();
    InvokeHandle Invoke(std::function<void()> fn, double delay);
    InvokeHandle InvokeRepeating(std::function<void()> fn, double first, double period);
    void CancelInvoke(InvokeHandle& handle) { handle.Cancel(); }
    void CancelInvoke();  // all of this owner's invokes
    bool IsInvoking() const;

    // Ends when this owner is released; see LifeScope.
    LifeScope& Life() { return life_; }
    const LifeScope& Life() const { return life_; }
    // A copy of fn that does nothing once this owner is released.
    template <class F>
    auto Scoped(F fn) const {
        return life_.Bind(std::move(fn));
    }

protected:
    void ReleaseFromLoop();

private:
    friend class Node;  // releases its components and children before destroying them
    LifeScope life_;
};

}  // namespace zentari
