#include "platform/Routine.h"

#include <exception>

#include "platform/Log.h"

namespace zentari::detail {

namespace {
// Every wait resumes on a later frame, never in the pass that set it.
void Suspend(RoutineTask* task, std::coroutine_handle<> h, WaitKind kind) {
    task->leaf = h;
    task->wait = kind;
    task->wakeFrame = *task->frame + 1;
}
}  // namespace

void TimeAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutineTask* task = h.promise().task;
    Suspend(task, h, WaitKind::Time);
    task->wakeTime = *task->now + seconds;
}

void FrameAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    Suspend(h.promise().task, h, WaitKind::Frame);
}

void EndOfFrameAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutineTask* task = h.promise().task;
    Suspend(task, h, WaitKind::EndOfFrame);
    // Awaited before this frame's end-of-frame pass: resume in it; during it: in the next one.
    task->wakeFrame = *task->inEndOfFrame ? *task->frame + 1 : *task->frame;
}

void UntilAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutineTask* task = h.promise().task;
    Suspend(task, h, WaitKind::Until);
    task->until = std::move(predicate);
}

std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) {
    Routine::Handle child = this->child.Peek();
    child.promise().task = parent.promise().task;
    child.promise().parent = parent;
    child.promise().task->leaf = child;
    return child;  // run the child now, up to its first wait
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
    RoutinePromise& p = h.promise();
    RoutineTask* task = p.task;
    if (p.parent && task && !task->failed) {
        task->leaf = p.parent;
        task->wait = WaitKind::None;
        return p.parent;  // the awaiting routine continues in the same frame
    }
    if (task) task->finished = true;
    return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        LogError("Routine", "routine ended by an exception: ", e.what());
    } catch (...) {
        LogError("Routine", "routine ended by an unknown exception");
    }
    if (task) task->failed = true;
}

}  // namespace zentari::detail
