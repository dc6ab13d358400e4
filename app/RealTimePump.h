#pragma once
// Headless runs against real servers: the virtual clock is stepped in pace with real time while
// network answers arrive (the game's own code never sleeps; only these tools do).
#include <chrono>
#include <functional>
#include <thread>

#include "platform/headless/HeadlessHost.h"

namespace zentari {

// Steps the virtual clock so that it keeps `speed` virtual seconds per real second while real
// network answers arrive; `watch` runs after every frame.
class RealTimePump {
public:
    RealTimePump(HeadlessHost& host, double speed, std::function<void()> watch)
        : host_(host), speed_(speed), watch_(std::move(watch)) {}

    bool Until(const std::function<bool()>& done, double realSeconds) {
        const auto start = std::chrono::steady_clock::now();
        const double virtualStart = host_.Loop().Time();
        while (!done()) {
            const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (real > realSeconds) return false;
            int frames = 0;
            while (host_.Loop().Time() - virtualStart < real * speed_ && frames < 64 && !done()) {
                host_.StepFrame();
                if (watch_) watch_();
                ++frames;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    HeadlessHost& host_;
    double speed_;
    std::function<void()> watch_;
};

}  // namespace zentari
