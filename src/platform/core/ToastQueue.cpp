/*
 * Keeps at most one toast showing and a bounded line of others behind it. No timer runs: each
 * query and each Show first calls Settle, which moves the queue forward to the loop's time.
 */
#include "platform/core/ToastQueue.h"

#include <algorithm>

#include "platform/FrameLoop.h"
#include "platform/Log.h"

namespace zentari {

// Settles first so that expired toasts neither count as waiting nor get replaced, and again after
// queuing so that the new one starts at once on a free screen.
void ToastQueue::Show(const std::string& text, ToastLength length, const void* from) {
    if (text.empty()) return;
    const double now = loop_.Time();
    history_.push_back({text, length, now, from});
    LogInfo("toast", text);
    Settle(now);
    if (from) {
        // The screen's newer message stands for its older one, which is no longer true.
        std::erase_if(waiting_, [from](const Entry& e) { return e.from == from; });
        if (showing_ && showing_->from == from) {
            // The replacement restarts the clock and gets its full duration.
            showing_ = Showing{text, length, now, now + ToastSeconds(length), from};
            return;
        }
    }
    if (waiting_.size() >= MAX_WAITING) {
        LogWarning("toast", "too many toasts waiting; dropped: ", text);
        return;
    }
    waiting_.push_back({text, length, now, from});
    Settle(now);
}

void ToastQueue::Settle(double now) {
    // Each toast starts when the previous one ends, or at its request when the screen was free.
    double freeFrom = showing_ ? showing_->endsAt : now;
    while (true) {
        if (showing_ && showing_->endsAt > now) return;
        if (showing_) freeFrom = showing_->endsAt;
        showing_.reset();
        if (waiting_.empty()) return;
        Entry next = std::move(waiting_.front());
        waiting_.pop_front();
        // Start times do not depend on when Settle runs: if a toast ends at 5 and the next was
        // requested at 3, a call at 6 still starts it at 5.
        const double start = std::max(freeFrom, next.requestedAt);
        showing_ = Showing{std::move(next.text), next.length, start, start + ToastSeconds(next.length), next.from};
    }
}

std::optional<ToastQueue::Showing> ToastQueue::Current() {
    Settle(loop_.Time());
    return showing_;
}

std::optional<double> ToastQueue::NextChange() {
    Settle(loop_.Time());
    if (!showing_) return std::nullopt;
    return showing_->endsAt;
}

size_t ToastQueue::Waiting() {
    Settle(loop_.Time());
    return waiting_.size();
}

}  // namespace zentari
