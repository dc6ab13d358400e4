#pragma once
// The one way to scope a callback to its owner: a request's answer, a picture download, a socket
// event or a sign-in kit's reply that reaches a game object is dropped once that object is gone.
//
//   WebServices::instance->SendRequest(*this, RequestType::Login, body, true, true,
//       [this](RequestType kind, const std::string& answer, bool show, const std::string& error) {
//           OnServerResponseFound(kind, answer, show, error);  // never runs after *this is gone
//       });
//   kit->LogIn(Scoped([this](const Result& r) { OnLogIn(r); }));
//
// Every Node and Component has one (LoopOwner::Life, LoopOwner::Scoped); it ends when the owner is
// released from the frame loop, which for a component is before any component of its node is
// destroyed. Other objects keep a LifeScope member and end it first thing in their destructor.
// Frame thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zentari {

namespace detail {
struct LifeState {
    bool ended = false;
    bool ending = false;  // farewells running
    uint64_t nextWatch = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> farewells;
};
}  // namespace detail

// A weak reference to a LifeScope: tells whether the owner still lives.
class LifeToken {
public:
    LifeToken() = default;
    explicit LifeToken(std::weak_ptr<detail::LifeState> state) : state_(std::move(state)) {}
    bool Alive() const {
        auto s = state_.lock();
        return s && !s->ended;
    }
    explicit operator bool() const { return Alive(); }

private:
    std::weak_ptr<detail::LifeState> state_;
};

// Runs a farewell when its scope ends, unless it is dropped (or cancelled) first.
class LifeWatch {
public:
    LifeWatch() = default;
    LifeWatch(std::weak_ptr<detail::LifeState> state, uint64_t id) : state_(std::move(state)), id_(id) {}
    LifeWatch(LifeWatch&& o) noexcept : state_(std::move(o.state_)), id_(std::exchange(o.id_, 0)) {}
    LifeWatch& operator=(LifeWatch&& o) noexcept {
        if (this != &o) {
            Cancel();
            state_ = std::move(o.state_);
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    LifeWatch(const LifeWatch&) = delete;
    LifeWatch& operator=(const LifeWatch&) = delete;
    ~LifeWatch() { Cancel(); }

    void Cancel() {
        if (auto s = state_.lock(); s && id_ != 0) {
            auto& list = s->farewells;
            for (auto& entry : list) {
                if (entry.first == id_) {
                    entry.first = 0;
                    entry.second = nullptr;
                }
            }
            if (!s->ending) {
                std::erase_if(list, [](const auto& entry) { return entry.first == 0; });
            }
        }
        state_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<detail::LifeState> state_;
    uint64_t id_ = 0;
};

class LifeScope {
public:
    LifeScope() = default;
    LifeScope(const LifeScope&) = delete;
    LifeScope& operator=(const LifeScope&) = delete;
    ~LifeScope() { End(); }

    bool Ended() const { return ended_; }
    LifeToken Token() const { return LifeToken(State()); }

    // A copy of fn that does nothing once this scope has ended. Its result, if any, is dropped.
    template <class F>
    auto Bind(F fn) const {
        return [token = Token(), fn = std::move(fn)](auto&&... args) mutable {
            if (token.Alive()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    // Runs fn when the scope ends (at once when it has ended), unless the watch goes first.
    [[nodiscard]] LifeWatch OnEnd(std::function<void()> fn) {
        if (ended_) {
            if (fn) fn();
            return {};
        }
        auto state = State();
        const uint64_t id = state->nextWatch++;
        state->farewells.emplace_back(id, std::move(fn));
        return LifeWatch(state, id);
    }

    // Drops every bound callback and runs the farewells; later Binds are born dropped.
    void End() {
        if (ended_) return;
        ended_ = true;
        if (!state_) return;
        std::shared_ptr<detail::LifeState> state = std::move(state_);
        state->ended = true;
        state->ending = true;
        for (size_t i = 0; i < state->farewells.size(); ++i) {
            std::function<void()> fn = std::move(state->farewells[i].second);
            state->farewells[i].first = 0;
            if (fn) fn();
        }
        state->farewells.clear();
        state->ending = false;
    }

private:
    std::shared_ptr<detail::LifeState> State() const {
        if (!state_) {
            state_ = std::make_shared<detail::LifeState>();
            state_->ended = ended_;
        }
        return state_;
    }

    mutable std::shared_ptr<detail::LifeState> state_;  // made on first use
    bool ended_ = false;
};

}  // namespace zentari
