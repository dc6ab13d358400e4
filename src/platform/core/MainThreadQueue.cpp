#include "platform/MainThreadQueue.h"

namespace zentari {

std::mutex& MainThreadQueue::Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::deque<MainThreadQueue::Task>& MainThreadQueue::Tasks() {
    static std::deque<Task> tasks;
    return tasks;
}

void MainThreadQueue::Post(Task task) {
    std::lock_guard lock(Mutex());
    Tasks().push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(Mutex());
        batch.swap(Tasks());
    }
    for (auto& task : batch) {
        if (task) task();
    }
    return batch.size();
}

void MainThreadQueue::Clear() {
    std::lock_guard lock(Mutex());
    Tasks().clear();
}

size_t MainThreadQueue::Pending() {
    std::lock_guard lock(Mutex());
    return Tasks().size();
}

}  // namespace zentari
