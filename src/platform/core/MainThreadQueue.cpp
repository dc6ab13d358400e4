/*
 * Collects tasks from any thread and runs them on the thread that calls Drain. A mutex guards the
 * list, and an atomic count lets readers check for work without locking.
 */
#include "platform/MainThreadQueue.h"

#include <atomic>

namespace zentari {
namespace {
std::atomic<void (*)()> wakeHook{nullptr};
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

void MainThreadQueue::Post(Task task) {
    {
        std::lock_guard lock(Mutex());
        Tasks().push_back(std::move(task));
        Waiting().store(Tasks().size(), std::memory_order_release);
    }
    // Called after the lock is released, on the posting thread, so the hook may use the queue
    // itself.
    if (auto hook = wakeHook.load()) hook();
}

size_t MainThreadQueue::Drain() {
    if (Waiting().load(std::memory_order_acquire) == 0) return 0;
    std::vector<Task> batch;
    {
        std::lock_guard lock(Mutex());
        // The batch runs outside the lock, so tasks may post more; those wait for the next Drain.
        batch.swap(Tasks());
        Waiting().store(0, std::memory_order_release);
    }
    for (auto& task : batch) {
        if (task) task();
    }
    // Empty tasks are skipped but still counted.
    return batch.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mutex());
    Tasks().clear();
    Waiting().store(0, std::memory_order_release);
}

size_t MainThreadQueue::Pending() { return Waiting().load(std::memory_order_acquire); }

}  // namespace zentari
