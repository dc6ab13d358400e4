#pragma once
// The toasts of a host: a queue timed by the host's frame clock. A toast shows from the moment
// the one before it is gone (or from its request, when nothing showed) for its duration. Every
// toast is written to the log and kept in the history (the latest MAX_HISTORY). The window host
// draws Current().
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Toast.h"

namespace zentari {

class FrameLoop;

class ToastQueue : public Toasts {
public:
    struct Entry {
        std::string text;
        ToastLength length = ToastLength::Short;
        double requestedAt = 0;
        const void* from = nullptr;
    };
    struct Showing {
        std::string text;
        ToastLength length = ToastLength::Short;
        double shownAt = 0;
        double endsAt = 0;
        const void* from = nullptr;
    };

    // Past this many waiting toasts the oldest waiting one goes (logged once per flood): a flood
    // would keep the screen covered for minutes, and the newest is the one that matters.
    static constexpr size_t MAX_WAITING = 10;
    static constexpr size_t MAX_HISTORY = 256;

    explicit ToastQueue(const FrameLoop& loop) : loop_(loop) {}

    void Show(const std::string& text, ToastLength length = ToastLength::Short, const void* from = nullptr) override;

    // The toast showing at the loop's time, or none.
    std::optional<Showing> Current();
    // When the shown toast ends (or the next starts); nullopt when nothing shows or waits.
    std::optional<double> NextChange();
    size_t Waiting();

    // The latest MAX_HISTORY toasts asked for, in order (dropped ones included).
    const std::deque<Entry>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

private:
    void Settle(double now);

    const FrameLoop& loop_;
    std::deque<Entry> waiting_;
    std::optional<Showing> showing_;
    std::deque<Entry> history_;
    size_t droppedInFlood_ = 0;
};

}  // namespace zentari
