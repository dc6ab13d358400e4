#pragma once
// The one hand-over point from background threads (HTTP, Socket.IO) to the frame thread.
// Background threads Post; the host drains the queue at the start of every frame, once the frame's
// time is set, so every posted task runs on the frame thread between frames, never during another
// handler.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace zentari {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Safe from any thread. Returns the number of Clear calls made before the task was queued, so
    // a sender that keeps one task queued for many messages can tell when Clear dropped it.
    static uint64_t Post(Task task);
    // Runs every task posted before the call; tasks posted while draining wait for the next
    // frame. Frame thread only. Returns the number of tasks run.
    static size_t Drain();
    // Drops every pending task (tests, shutdown).
    static void Clear();
    // Clear calls so far.
    static uint64_t Clears();
    static size_t Pending();
    // Called (from the posting thread) after a Post that found the queue empty, so a host sleeping
    // between frames wakes up once for everything handed over until it drains; null for none.
    // The hook must be safe from any thread.
    static void SetWakeHook(void (*hook)());

private:
    static std::mutex& Mutex();
    static std::vector<Task>& Tasks();
    // Tasks waiting; lets an empty drain (nearly every frame) skip the lock.
    static std::atomic<size_t>& Waiting();
};

}  // namespace zentari
