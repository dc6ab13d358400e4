#pragma once
// The toasts of a host: a queue timed by the host's frame clock. A toast shows from the moment
// the one before it is gone (or from its request, when nothing showed) for its duration. Every
// toast is written to the log and kept in the history. The window host draws Current().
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

    // Toasts waiting beyond this many are dropped (logged): a flood would keep the screen
    // covered for minutes.
    static constexpr size_t MAX_WAITING = 10;

    explicit ToastQueue(const FrameLoop& loop) : loop_(loop) {}

    void Show(const std::string& text, ToastLength length = ToastLength::Short, const void* from = nullptr) override;

    // The toast showing at the loop's time, or none.
    std::optional<Showing> Current();
    // When the shown toast ends (or the next starts); nullopt when nothing shows or waits.
    std::optional<double> NextChange();
    size_t Waiting();

    // Every toast asked for, in order (dropped ones included).
    const std::vector<Entry>& History() const { return history_; }
    void ClearHistory() { history_.clear(); }

private:
    void Settle(double now);

    const FrameLoop& loop_;
    std::deque<Entry> waiting_;
    std::optional<Showing> showing_;
    std::vector<Entry> history_;
};

}  // namespace zentari
