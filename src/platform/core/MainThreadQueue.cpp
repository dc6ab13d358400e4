#include "platform/MainThreadQueue.h"

#include <atomic>

namespace zentari {
namespace {
std::atomic<void (*)()> wakeHook{nullptr};
std::atomic<uint64_t> clears{0};

// The drained batch's storage, kept for the next drain: a busy link then grows no vector per frame.
std::vector<MainThreadQueue::Task>& Spare() {
    static std::vector<MainThreadQueue::Task> spare;
    return spare;
}
}  // namespace

void MainThreadQueue::SetWakeHook(void (*hook)()) { wakeHook.store(hook); }

std::mutex& MainThreadQueue::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<MainThreadQueue::Task>& MainThreadQueue::Tasks() {
    static std::vector<Task> tasks;
    return tasks;
}

std::atomic<size_t>& MainThreadQueue::Waiting() {
    static std::atomic<size_t> waiting{0};
    return waiting;
}

uint64_t MainThreadQueue::Post(Task task) {
    bool first = false;
    uint64_t era = 0;
    {
        std::lock_guard lock(Mutex());
        first = Tasks().empty();
        Tasks().push_back(std::move(task));
        Waiting().store(Tasks().size(), std::memory_order_release);
        era = clears.load(std::memory_order_relaxed);
    }
    // A frame thread that has not drained yet is awake already or has its wake-up coming.
    if (first) {
        if (auto hook = wakeHook.load()) hook();
    }
    return era;
}

size_t MainThreadQueue::Drain() {
    if (Waiting().load(std::memory_order_acquire) == 0) return 0;
    // A task that drains again (it should not) finds no spare and simply grows its own batch.
    std::vector<Task> batch = std::move(Spare());
    batch.clear();
    {
        std::lock_guard lock(Mutex());
        batch.swap(Tasks());
        Waiting().store(0, std::memory_order_release);
    }
    for (auto& task : batch) {
        if (task) task();
    }
    const size_t ran = batch.size();
    batch.clear();
    Spare() = std::move(batch);
    return ran;
}

void MainThreadQueue::Clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard lock(Mutex());
        dropped.swap(Tasks());
        Waiting().store(0, std::memory_order_release);
        clears.fetch_add(1, std::memory_order_release);
    }
    // Destroyed outside the lock: a task's captures may post or clear in their destructors.
}

uint64_t MainThreadQueue::Clears() { return clears.load(std::memory_order_acquire); }

size_t MainThreadQueue::Pending() { return Waiting().load(std::memory_order_acquire); }

}  // namespace zentari
