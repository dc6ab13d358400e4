#pragma once
// Routines: C++20 coroutines run by the frame loop and owned by a scene object.
//
//   Routine TokenScript::Walk(int steps) {
//       for (int i = 0; i < steps; ++i) {
//           co_await NextFrame();
//           co_await Wait(0.06f);
//       }
//       co_await Until([this] { return !IsTokenMoving(); });
//       co_await OtherRoutine();          // nested: runs until it finishes
//   }
//
// A Routine does nothing until it is started (Node/Component::StartRoutine) or awaited by another
// routine; it then runs at once up to its first wait. Wait(s) resumes on the first frame at least s
// seconds later (never the same frame), NextFrame() on the next frame, EndOfFrame() after the
// tweens of the current frame, Until(p) on the first frame where p() holds (at once when it already
// does). Stopping a routine, or destroying its owner, destroys its coroutine frames (and those of
// the routines it awaits) without resuming them.
//
// A value that arrives later (a request's answer, a downloaded picture) is a Pending<T>; a routine
// waits for it in one line:   const WebAnswer answer = co_await web.Request(*this, kind, body);
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace zentari {

class Routine;

namespace detail {

enum class WaitKind { None, Time, Frame, EndOfFrame, Until };

// Shared state of one started routine (its whole chain of nested routines). Owned by the loop.
struct RoutineTask {
    const double* now = nullptr;          // the loop's clock
    const uint64_t* frame = nullptr;      // the loop's frame count
    const bool* inEndOfFrame = nullptr;   // true while end-of-frame work runs
    std::coroutine_handle<> leaf;         // innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    uint64_t wakeFrame = 0;
    std::function<bool()> until;
    bool finished = false;
    bool failed = false;
};

template <class T> inline constexpr bool kAlwaysFalse = false;

struct RoutinePromise;
template <class T>
struct PendingAwaiter;

struct TimeAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};
struct FrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};
struct UntilAwaiter {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}
};

}  // namespace detail

// What a routine may co_await (besides another Routine).
struct Wait { double seconds; explicit Wait(double s) : seconds(s) {} };
struct NextFrame {};
struct EndOfFrame {};
struct Until {
    std::function<bool()> predicate;
    template <class F>
    explicit Until(F&& f) : predicate(std::forward<F>(f)) {
        static_assert(std::is_invocable_r_v<bool, F&>, "Until() takes a callable returning bool");
    }
};

// A value its producer sets later on the frame thread; copies share it. A routine that awaits it
// resumes on the first frame after it is set (at once when it already is).
template <class T>
class Pending {
public:
    Pending() : slot_(std::make_shared<std::optional<T>>()) {}
    void Set(T value) const { *slot_ = std::move(value); }
    bool Ready() const { return slot_->has_value(); }
    const std::optional<T>& Value() const { return *slot_; }

private:
    template <class U>
    friend struct detail::PendingAwaiter;
    std::shared_ptr<std::optional<T>> slot_;
};

class [[nodiscard("a Routine does nothing until it is started or awaited")]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { Reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }
    Handle Peek() const { return handle_; }

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {

struct ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.Valid(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent);
    void await_resume() const noexcept {}
};

template <class T>
struct PendingAwaiter {
    Pending<T> pending;
    bool await_ready() const noexcept { return pending.Ready(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> h) {
        UntilAwaiter{[slot = pending.slot_] { return slot->has_value(); }}.await_suspend(h);
    }
    T await_resume() { return std::move(**pending.slot_); }
};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
    void await_resume() const noexcept {}
};

struct RoutinePromise {
    RoutineTask* task = nullptr;
    std::coroutine_handle<RoutinePromise> parent;  // the routine awaiting this one, if any

    Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    void unhandled_exception() noexcept;

    TimeAwaiter await_transform(Wait w) const noexcept { return {w.seconds}; }
    FrameAwaiter await_transform(NextFrame) const noexcept { return {}; }
    EndOfFrameAwaiter await_transform(EndOfFrame) const noexcept { return {}; }
    UntilAwaiter await_transform(Until u) const { return {std::move(u.predicate)}; }
    ChildAwaiter await_transform(Routine&& r) const noexcept { return {std::move(r)}; }
    template <class T>
    PendingAwaiter<T> await_transform(Pending<T> p) const {
        return {std::move(p)};
    }
    template <class T>
    void await_transform(T&&) const {
        static_assert(kAlwaysFalse<T>,
                      "a Routine can co_await only Wait(s), NextFrame(), EndOfFrame(), Until(pred), a "
                      "Pending<T> or another Routine passed by value (co_await Child() or co_await std::move(r))");
    }

    template <class T>
    void yield_value(T&&) {
        static_assert(kAlwaysFalse<T>, "Routines do not co_yield: use co_await NextFrame() or Wait(s)");
    }
};

}  // namespace detail
}  // namespace zentari
