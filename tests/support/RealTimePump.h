#pragma once
// Tests against real peers (sockets, devserver) run on real time: pump the frame-thread queue, or
// step a headless host, until a condition holds or a generous deadline passes. Never used to
// measure how long something took.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/MainThreadQueue.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/RealTimePump.h"

namespace zentari {

inline bool PumpUntil(const std::function<bool()>& condition, double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        MainThreadQueue::Drain();
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    MainThreadQueue::Drain();
    return condition();
}

inline void PumpFor(double seconds) {
    PumpUntil([] { return false; }, seconds);
}

// Steps the host's virtual clock in pace with real time (never ahead of it) while real answers
// arrive, so timers in the game run as they would on a phone; false after `seconds` of real time.
inline bool PumpHostUntil(HeadlessHost& host, const std::function<bool()>& done, double seconds) {
    return RealTimePump(host, 1.0, {}).Until(done, seconds);
}

}  // namespace zentari
