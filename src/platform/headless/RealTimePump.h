#pragma once
// Headless runs against real servers (the headless program's tools and the tests against real
// peers): the virtual clock is stepped in pace with real time while network answers arrive (the
// game's own code never sleeps; only these tools do).
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/headless/HeadlessHost.h"

namespace zentari {

// Steps the virtual clock so that it keeps `speed` virtual seconds per real second while real
// network answers arrive; `watch` runs after every frame. While `awaitingServer` holds, the clock
// keeps real time instead, so a network time-out means as many real seconds as it says, however
// busy the machine and the server are. A machine too busy for the pace runs the game slower.
class RealTimePump {
public:
    RealTimePump(HeadlessHost& host, double speed, std::function<void()> watch,
                 std::function<bool()> awaitingServer = {})
        : host_(host), speed_(speed), watch_(std::move(watch)), awaitingServer_(std::move(awaitingServer)) {}

    bool Until(const std::function<bool()>& done, double realSeconds) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        auto last = start;
        double target = host_.Loop().Time();
        while (!done()) {
            const auto now = Clock::now();
            if (std::chrono::duration<double>(now - start).count() > realSeconds) return false;
            const double rate = awaitingServer_ && awaitingServer_() ? 1.0 : speed_;
            target += std::chrono::duration<double>(now - last).count() * rate;
            last = now;
            int frames = 0;
            while (host_.Loop().Time() < target && frames < 64 && !done()) {
                host_.StepFrame();
                if (watch_) watch_();
                ++frames;
            }
            // Time the frames could not keep up with is not owed: paid later in a burst, it would
            // run out a time-out in no real time at all.
            target = std::min(target, host_.Loop().Time() + HeadlessHost::kFrameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    HeadlessHost& host_;
    double speed_;
    std::function<void()> watch_;
    std::function<bool()> awaitingServer_;
};

}  // namespace zentari
