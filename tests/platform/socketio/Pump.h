#pragma once
// Socket tests run on real time: pump the frame-thread queue until a condition holds or a
// generous deadline passes. Never used to measure how long something took.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/MainThreadQueue.h"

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

}  // namespace zentari
