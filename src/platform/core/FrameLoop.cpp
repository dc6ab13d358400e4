/*
 * Runs the game's frames: Step advances the clock, drains handed-over work, then runs components,
 * invokes, routines, tweens and end-of-frame work, and finally sweeps the lists. Routines and
 * invokes that end are marked dead, and unregistered components leave null slots, so the lists
 * keep their positions while they are walked. The walks over invokes and routines go by index up
 * to a count taken at the start, so callbacks may append. LoopOwner forwards to the current loop
 * with its own address as the key under which its work is later stopped.
 */
#include "platform/FrameLoop.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "platform/Component.h"
#include "platform/Log.h"
#include "platform/MainThreadQueue.h"
#include "platform/Node.h"

namespace zentari {

FrameLoop* FrameLoop::instance = nullptr;

namespace {
// Clock comparisons forgive rounding of the summed frame times (far below one frame).
constexpr double kTimeEpsilon = 1e-6;
// A stalled frame runs at most this many missed calls of one repeating invoke.
constexpr int kMaxCatchUpCalls = 1000;
}  // namespace

// ---- handles ----

void RoutineHandle::Stop() {
    // The lock fails once the loop has dropped the entry, so a handle may outlive its routine.
    if (auto e = entry_.lock()) e->loop->StopRoutine(*e);
}

bool RoutineHandle::IsRunning() const {
    auto e = entry_.lock();
    return e && !e->dead;
}

void InvokeHandle::Cancel() {
    if (auto e = entry_.lock()) e->loop->CancelInvoke(*e);
}

bool InvokeHandle::IsPending() const {
    auto e = entry_.lock();
    return e && !e->dead;
}

// ---- loop ----

FrameLoop::FrameLoop() {
    // The tweens keep this pointer and so read the current time whenever they need it.
    tweens_.SetClock(&now_);
    instance = this;
}

FrameLoop::~FrameLoop() {
    for (auto& e : routines_) {
        e->dead = true;
        if (e->root) {
            // The root is emptied before the destroy, and the entry is already dead: if a
            // destructor in the coroutine's frame stops this same routine, StopRoutine returns
            // early and nothing is destroyed twice.
            auto root = std::exchange(e->root, {});
            root.destroy();
        }
    }
    routines_.clear();
    for (auto& e : invokes_) e->dead = true;
    invokes_.clear();
    tweens_.Clear();
    pendingDestroy_.clear();
    // Components that outlive the loop lose their mark, so their destructors have nothing to
    // unregister and another loop can register them.
    for (Component* c : components_)
        if (c) c->registered_ = false;
    components_.clear();
    updating_.clear();
    pendingStart_.clear();
    if (instance == this) instance = nullptr;
}

void FrameLoop::Step(double dt) {
    // A nested step would run and sweep the lists that the outer step is still walking.
    if (stepping_ > 0) {
        LogError("FrameLoop", "Step called from inside a frame; ignored");
        return;
    }
    ++stepping_;
    if (!(dt >= 0)) dt = 0;  // also refuses NaN
    // The scale reaches everything timed by now_ or dt_, but frame_ still rises by one, so waits
    // counted in frames do not slow down.
    dt *= timeScale_;
    dt_ = dt;
    now_ += dt;
    ++frame_;
    // Handed-over work runs at this frame's time: after an idle sleep, a toast or wait it starts
    // must not count the sleep as already spent.
    MainThreadQueue::Drain();
    RunComponents();
    RunInvokes();
    RunRoutines();
    tweens_.Advance(now_);
    RunEndOfFrame();
    Sweep();
    --stepping_;
}

void FrameLoop::RunComponents() {
    std::vector<Component*> starting;
    // The swap leaves pendingStart_ empty, so components registered by a Start, and those put back
    // below, wait for the next frame instead of prolonging this pass.
    starting.swap(pendingStart_);
    for (Component*& slot : starting) {
        Component* c = slot;
        if (!c) continue;
        // Components of inactive nodes start when their node becomes active.
        if (!c->node_ || !c->node_->ActiveInHierarchy()) {
            pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    // Taken after the starts, so a component started above also gets its first Update in this
    // frame. One registered during an Update lies beyond n.
    const size_t n = updating_.size();
    for (size_t i = 0; i < n && i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (!c || !c->started_ || !c->node_ || !c->node_->ActiveInHierarchy()) continue;
        c->Update(static_cast<float>(dt_));
    }
}

// A repeating entry moves its due time on by the period, not from now_, and so catches up without
// drifting. With due 1.0, period 0.5 and now_ 2.1 it is called three times, for 1.0, 1.5 and 2.0,
// and is next due at 2.5.
void FrameLoop::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        // Holds a share of the entry, because the callback may add invokes and make the vector
        // reallocate.
        std::shared_ptr<detail::InvokeEntry> e = invokes_[i];
        if (e->dead || now_ + kTimeEpsilon < e->due) continue;
        int calls = 0;
        do {
            // While this is set, CancelInvoke leaves fn in place, so a callback that cancels
            // itself does not destroy the function it is running in.
            e->running = true;
            e->fn();
            e->running = false;
            if (!e->repeating) {
                e->dead = true;
                invokesEnded_ = true;
            } else if (e->period <= 0) {
                // The due time stays in the past, which makes the entry due again in the next
                // frame.
                break;  // once per frame
            } else {
                e->due += e->period;
            }
        } while (!e->dead && now_ + kTimeEpsilon >= e->due && ++calls < kMaxCatchUpCalls);
        // Releases what the callback captured now, including after a cancel from inside the call.
        if (e->dead) e->fn = nullptr;
    }
}

// Returns now_ when something must be looked at each frame: queued end-of-frame work, or a routine
// waiting for a frame or a condition. Otherwise it is the earliest due time, or infinity when
// nothing waits. An invoke with period 0 keeps its old due time, so the result can lie before
// now_. Tweens and component updates are not considered.
double FrameLoop::NextWakeTime() const {
    double next = std::numeric_limits<double>::infinity();
    if (!endOfFrame_.empty()) return now_;
    for (const auto& e : invokes_) {
        if (!e->dead) next = std::min(next, e->due);
    }
    for (const auto& e : routines_) {
        if (e->dead) continue;
        const detail::RoutineTask& t = e->task;
        switch (t.wait) {
            case detail::WaitKind::Time: next = std::min(next, t.wakeTime); break;
            case detail::WaitKind::None:
            case detail::WaitKind::Frame:
            case detail::WaitKind::EndOfFrame:
            case detail::WaitKind::Until: return now_;
        }
    }
    return next;
}

bool FrameLoop::IsDue(const detail::RoutineEntry& e) const {
    const detail::RoutineTask& t = e.task;
    // Applies to each kind of wait, so an Until condition is not even evaluated before its wake
    // frame.
    if (frame_ < t.wakeFrame) return false;
    switch (t.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame: return true;
        case detail::WaitKind::Time: return now_ + kTimeEpsilon >= t.wakeTime;
        // RunEndOfFrame resumes these itself, after the tweens have advanced.
        case detail::WaitKind::EndOfFrame: return false;
        case detail::WaitKind::Until: return !t.until || t.until();
    }
    return false;
}

void FrameLoop::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::RoutineEntry> e = routines_[i];
        if (e->dead || e->running) continue;
        bool due = false;
        // The loop calls the condition from outside the coroutine, so an exception from it arrives
        // here; it ends this one routine and the frame goes on.
        try {
            due = IsDue(*e);
        } catch (const std::exception& ex) {
            LogError("FrameLoop", "routine condition threw: ", ex.what());
            StopRoutine(*e);
            continue;
        }
        if (due) Resume(*e);
    }
}

void FrameLoop::RunEndOfFrame() {
    // Routines see this flag through the pointer that StartRoutine puts in their task.
    inEndOfFrame_ = true;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::RoutineEntry> e = routines_[i];
        if (e->dead || e->running || e->task.wait != detail::WaitKind::EndOfFrame) continue;
        if (frame_ >= e->task.wakeFrame) Resume(*e);
    }
    // Work queued here (by the callbacks themselves) still runs this frame.
    while (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> batch;
        // Callbacks may queue more work while the batch is walked; it lands in the emptied list
        // and the outer loop picks it up.
        batch.swap(endOfFrame_);
        for (auto& fn : batch)
            if (fn) fn();
    }
    // Nodes go last, so the routines and callbacks above can still use them. Each is popped before
    // it is destroyed, because destroying it may change this list.
    while (!pendingDestroy_.empty()) {
        Node* node = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        Node::DestroyNow(*node);
    }
    inEndOfFrame_ = false;
}

// Only lists that lost an entry this frame are combed: most frames lose none.
void FrameLoop::Sweep() {
    if (std::exchange(routinesEnded_, false))
        std::erase_if(routines_, [](const auto& e) { return e->dead && !e->running; });
    if (std::exchange(invokesEnded_, false))
        std::erase_if(invokes_, [](const auto& e) { return e->dead && !e->running; });
    if (std::exchange(componentsGone_, false)) {
        std::erase(components_, nullptr);
        std::erase(updating_, nullptr);
        std::erase(pendingStart_, nullptr);
    }
}

void FrameLoop::Resume(detail::RoutineEntry& e) {
    e.running = true;
    // Cleared before resuming, so that whatever wait the task holds afterwards was set by this
    // run.
    e.task.wait = detail::WaitKind::None;
    e.task.until = nullptr;
    // Execution continues at the leaf, which begins as the root; the root itself may be suspended
    // on a nested routine.
    std::coroutine_handle<> leaf = e.task.leaf;
    leaf.resume();
    e.running = false;
    // A stop requested during the run only set the dead mark; it is completed here, since a
    // coroutine may be destroyed only while suspended.
    if (e.task.finished || e.task.failed || e.dead) Finish(e);
}

void FrameLoop::Finish(detail::RoutineEntry& e) {
    e.dead = true;
    routinesEnded_ = true;
    e.task.until = nullptr;
    if (e.root) {
        auto root = std::exchange(e.root, {});
        root.destroy();  // also destroys the nested routines it awaits
    }
}

// Runs the routine up to its first wait before returning, so it may already be over when the
// caller receives the handle, and IsRunning is then false.
RoutineHandle FrameLoop::StartRoutine(const void* owner, Routine routine) {
    if (!routine.Valid()) return {};
    auto e = std::make_shared<detail::RoutineEntry>();
    e->loop = this;
    e->owner = owner;
    e->root = routine.Release();
    // The task points at the live clock and frame count rather than holding copies, so it stays
    // current over later frames.
    e->task.now = &now_;
    e->task.frame = &frame_;
    e->task.inEndOfFrame = &inEndOfFrame_;
    e->task.leaf = e->root;
    e->root.promise().task = &e->task;
    routines_.push_back(e);
    Resume(*e);
    return RoutineHandle(e);
}

InvokeHandle FrameLoop::Invoke(const void* owner, std::function<void()> fn, double delay) {
    if (!fn) return {};
    auto e = std::make_shared<detail::InvokeEntry>();
    e->loop = this;
    e->owner = owner;
    e->fn = std::move(fn);
    // A negative delay counts as none. Even then fn is not called here but from RunInvokes, and an
    // entry added by another invoke's callback waits for the next frame.
    e->due = now_ + std::max(0.0, delay);
    invokes_.push_back(e);
    return InvokeHandle(e);
}

InvokeHandle FrameLoop::InvokeRepeating(const void* owner, std::function<void()> fn, double first, double period) {
    if (!fn) return {};
    auto e = std::make_shared<detail::InvokeEntry>();
    e->loop = this;
    e->owner = owner;
    e->fn = std::move(fn);
    e->due = now_ + std::max(0.0, first);
    // A negative or NaN period becomes 0, which RunInvokes treats as one call per frame.
    e->period = period > 0 ? period : 0;
    e->repeating = true;
    invokes_.push_back(e);
    return InvokeHandle(e);
}

void FrameLoop::StopRoutine(detail::RoutineEntry& e) {
    if (e.dead) return;
    e.dead = true;
    routinesEnded_ = true;
    if (!e.running) Finish(e);  // a running routine is destroyed when it next suspends
}

void FrameLoop::CancelInvoke(detail::InvokeEntry& e) {
    if (e.dead) return;
    e.dead = true;
    invokesEnded_ = true;
    if (!e.running) e.fn = nullptr;
}

void FrameLoop::StopRoutines(const void* owner) {
    // Null marks work without an owner, which cannot be stopped as a group.
    if (!owner) return;
    // Copy: destroying a frame may start or stop other routines.
    std::vector<std::shared_ptr<detail::RoutineEntry>> mine;
    for (auto& e : routines_)
        if (e->owner == owner && !e->dead) mine.push_back(e);
    // Stopping one routine may already have ended another in the copy; StopRoutine checks the dead
    // mark again.
    for (auto& e : mine) StopRoutine(*e);
}

void FrameLoop::CancelInvokes(const void* owner) {
    if (!owner) return;
    for (auto& e : invokes_)
        if (e->owner == owner) CancelInvoke(*e);
}

void FrameLoop::ReleaseOwner(const void* owner) {
    StopRoutines(owner);
    CancelInvokes(owner);
}

void FrameLoop::DeferDestroy(Node& node) {
    pendingDestroy_.push_back(&node);
}

void FrameLoop::ForgetNode(const Node& node) {
    // Removes every queued entry for the node, so RunEndOfFrame does not destroy one that is
    // already gone.
    std::erase(pendingDestroy_, &node);
}

void FrameLoop::AtEndOfFrame(std::function<void()> fn) {
    if (fn) endOfFrame_.push_back(std::move(fn));
}

void FrameLoop::RegisterComponent(Component& c) {
    if (c.registered_) return;
    c.registered_ = true;
    components_.push_back(&c);
    // The flag is read only here, so it must be set before the component is registered.
    if (c.updates_) updating_.push_back(&c);
    pendingStart_.push_back(&c);
}

void FrameLoop::UnregisterComponent(Component& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    componentsGone_ = true;
    // Slots are nulled, not erased, because RunComponents may be walking updating_ by index and an
    // erase would shift the next component out of its turn. Sweep removes them.
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(updating_.begin(), updating_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(pendingStart_.begin(), pendingStart_.end(), &c, static_cast<Component*>(nullptr));
}

size_t FrameLoop::LiveRoutines() const {
    // Dead entries can stay in the list until the sweep, so they are left out of the count.
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e->dead; }));
}

size_t FrameLoop::PendingInvokes() const {
    return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(), [](auto& e) { return !e->dead; }));
}

size_t FrameLoop::RoutinesOf(const void* owner) const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [owner](auto& e) { return !e->dead && e->owner == owner; }));
}

size_t FrameLoop::InvokesOf(const void* owner) const {
    return static_cast<size_t>(std::count_if(invokes_.begin(), invokes_.end(),
                                             [owner](auto& e) { return !e->dead && e->owner == owner; }));
}

// ---- owner ----

RoutineHandle LoopOwner::StartRoutine(Routine routine) {
    if (!FrameLoop::instance) {
        LogWarning("FrameLoop", "StartRoutine without a frame loop; routine dropped");
        return {};
    }
    if (life_.Ended()) return {};
    return FrameLoop::instance->StartRoutine(static_cast<const void*>(this), std::move(routine));
}

void LoopOwner::StopAllRoutines() {
    if (FrameLoop::instance) FrameLoop::instance->StopRoutines(static_cast<const void*>(this));
}

InvokeHandle LoopOwner::Invoke(std::function<void()> fn, double delay) {
    if (!FrameLoop::instance || life_.Ended()) return {};
    return FrameLoop::instance->Invoke(static_cast<const void*>(this), std::move(fn), delay);
}

InvokeHandle LoopOwner::InvokeRepeating(std::function<void()> fn, double first, double period) {
    if (!FrameLoop::instance || life_.Ended()) return {};
    return FrameLoop::instance->InvokeRepeating(static_cast<const void*>(this), std::move(fn), first, period);
}

void LoopOwner::CancelInvoke() {
    if (FrameLoop::instance) FrameLoop::instance->CancelInvokes(static_cast<const void*>(this));
}

bool LoopOwner::IsInvoking() const {
    return FrameLoop::instance && FrameLoop::instance->InvokesOf(static_cast<const void*>(this)) > 0;
}

void LoopOwner::ReleaseFromLoop() {
    // Ended before the release: destroying a routine's locals may run code that tries to start new
    // work for this owner, and the checks on life_ then refuse it.
    life_.End();
    if (FrameLoop::instance) FrameLoop::instance->ReleaseOwner(static_cast<const void*>(this));
}

}  // namespace zentari
