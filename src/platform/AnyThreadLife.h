#pragma once
// The owner scope of a platform host object whose callbacks may arrive on any thread (a helper's
// reader, a system dialog, a transfer): a callback checks the owner's token where it arrives,
// posts to the frame thread, and is checked again there before it touches the owner. The owner
// ends the scope first thing in its destructor, on the frame thread, so the second check and the
// end never race. A callback on another thread only checks and posts; it never touches the owner.
//
//   life_.Post([this, copied] { closed(copied); });            // any thread, runs on the frame thread
//   helper.OnLine(life_.Posting([this](const std::string& line) { OnLine(line); }));
//   client->Start(request, life_.Bind([this](const HttpResponse& r) { OnAnswer(r); }));  // frame thread
//
// Game objects use LifeScope (platform/LifeScope.h) instead; this one has no farewells.
#include <atomic>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/MainThreadQueue.h"

namespace zentari {

// Whether the owner still lives; copied freely, checked from any thread.
class AnyThreadToken {
public:
    AnyThreadToken() = default;
    explicit AnyThreadToken(std::shared_ptr<const std::atomic<bool>> ended) : ended_(std::move(ended)) {}
    bool Alive() const { return ended_ && !ended_->load(std::memory_order_acquire); }
    explicit operator bool() const { return Alive(); }

private:
    std::shared_ptr<const std::atomic<bool>> ended_;
};

class AnyThreadLife {
public:
    AnyThreadLife() = default;
    AnyThreadLife(const AnyThreadLife&) = delete;
    AnyThreadLife& operator=(const AnyThreadLife&) = delete;
    ~AnyThreadLife() { End(); }

    // Frame thread: from here on nothing bound or posted through this scope runs.
    void End() { ended_->store(true, std::memory_order_release); }
    bool Ended() const { return ended_->load(std::memory_order_acquire); }
    AnyThreadToken Token() const { return AnyThreadToken(ended_); }

    // Runs fn on the frame thread while the owner lives. Safe from any thread.
    template <class F>
    void Post(F fn) const {
        if (Ended()) return;
        MainThreadQueue::Post([token = Token(), fn = std::move(fn)]() mutable {
            if (token.Alive()) fn();
        });
    }

    // A copy of fn that may be called on any thread: it posts the call (with copies of its
    // arguments) to the frame thread, where it runs while the owner lives.
    template <class F>
    auto Posting(F fn) const {
        return [token = Token(), fn = std::make_shared<F>(std::move(fn))](auto&&... args) {
            if (!token.Alive()) return;
            MainThreadQueue::Post(
                [token, fn, copies = std::make_tuple(std::decay_t<decltype(args)>(std::forward<decltype(args)>(args))...)]() mutable {
                    if (token.Alive()) std::apply(*fn, std::move(copies));
                });
        };
    }

    // A copy of fn for a callback that already arrives on the frame thread; it does nothing once
    // the owner is gone. Its result, if any, is dropped.
    template <class F>
    auto Bind(F fn) const {
        return [token = Token(), fn = std::move(fn)](auto&&... args) mutable {
            if (token.Alive()) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    // Made with the owner, never replaced: tokens taken on other threads read it without a lock.
    std::shared_ptr<std::atomic<bool>> ended_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace zentari
