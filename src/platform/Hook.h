#pragma once
// A shared hook: one slot that some object fills with its function while it lives, and that
// others call when it is filled (the session's entries into the scene objects, the match link's
// entries into the match side).
//
//   struct LinkHooks { Hook<void(const std::string&)> showMessage; };
//
//   class Screen : public Component {
//       HookScope hookScope_;  // empties what it filled, when this object goes
//   public:
//       explicit Screen(LinkHooks& hooks) {
//           hookScope_.Fill(hooks.showMessage, [this](const std::string& text) { Show(text); });
//       }
//   };
//
//   if (hooks.showMessage) hooks.showMessage("ReConnecting");
//
// A filler empties its slot only while the slot still holds its own function: a replaced scene
// that lives on for a moment beside the new one cannot wipe what the new one filled. Plain
// assignment (`hooks.showMessage = fn`, `= nullptr`) still works and belongs to nobody. A call
// keeps the function alive while it runs, so it may refill or empty its own slot.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace zentari {

namespace detail {
struct HookSlotState {
    uint64_t filler = 0;  // 0: filled by plain assignment, or empty
    virtual ~HookSlotState() = default;
    virtual void Empty() = 0;
};
inline uint64_t NextHookFiller() {
    static uint64_t next = 0;  // frame thread only
    return ++next;
}
}  // namespace detail

// Empties the slot it filled when it goes, unless someone else has filled the slot since.
class HookRegistration {
public:
    HookRegistration() = default;
    HookRegistration(std::weak_ptr<detail::HookSlotState> slot, uint64_t filler)
        : slot_(std::move(slot)), filler_(filler) {}
    HookRegistration(HookRegistration&& o) noexcept
        : slot_(std::move(o.slot_)), filler_(std::exchange(o.filler_, 0)) {}
    HookRegistration& operator=(HookRegistration&& o) noexcept {
        if (this != &o) {
            Release();
            slot_ = std::move(o.slot_);
            filler_ = std::exchange(o.filler_, 0);
        }
        return *this;
    }
    HookRegistration(const HookRegistration&) = delete;
    HookRegistration& operator=(const HookRegistration&) = delete;
    ~HookRegistration() { Release(); }

    // True while the slot still holds the function this registration put there.
    bool Holds() const {
        auto slot = slot_.lock();
        return slot && filler_ != 0 && slot->filler == filler_;
    }
    void Release() {
        if (Holds()) slot_.lock()->Empty();
        slot_.reset();
        filler_ = 0;
    }

private:
    std::weak_ptr<detail::HookSlotState> slot_;
    uint64_t filler_ = 0;
};

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    Hook() = default;
    // Copies carry the function, never the filler: a copy belongs to nobody.
    Hook(const Hook& o) { Assign(o.state_->fn, 0); }
    Hook(Hook&& o) noexcept : Hook(static_cast<const Hook&>(o)) {}
    Hook& operator=(const Hook& o) {
        if (this != &o) Assign(o.state_->fn, 0);
        return *this;
    }
    Hook& operator=(Hook&& o) noexcept { return *this = static_cast<const Hook&>(o); }
    Hook& operator=(std::nullptr_t) {
        Assign(nullptr, 0);
        return *this;
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook> &&
                                                std::is_constructible_v<Function, F&&>>>
    Hook(F&& fn) {  // NOLINT: a hook is set from a function like a std::function
        Assign(MakeFunction(std::forward<F>(fn)), 0);
    }
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Hook> &&
                                                std::is_constructible_v<Function, F&&>>>
    Hook& operator=(F&& fn) {
        Assign(MakeFunction(std::forward<F>(fn)), 0);
        return *this;
    }

    explicit operator bool() const { return static_cast<bool>(state_->fn); }

    R operator()(Args... args) const {
        std::shared_ptr<const Function> fn = state_->fn;  // survives a refill during the call
        if (!fn) throw std::bad_function_call();
        return (*fn)(std::forward<Args>(args)...);
    }

    // Fills the slot for the returned registration's lifetime (see HookScope).
    template <class F>
    [[nodiscard]] HookRegistration Fill(F&& fn) {
        const uint64_t filler = detail::NextHookFiller();
        Assign(MakeFunction(std::forward<F>(fn)), filler);
        return HookRegistration(state_, filler);
    }

private:
    struct State : detail::HookSlotState {
        std::shared_ptr<const Function> fn;
        void Empty() override {
            fn.reset();
            filler = 0;
        }
    };
    template <class F>
    static std::shared_ptr<const Function> MakeFunction(F&& fn) {
        Function f(std::forward<F>(fn));
        if (!f) return nullptr;
        return std::make_shared<const Function>(std::move(f));
    }
    void Assign(std::shared_ptr<const Function> fn, uint64_t filler) {
        state_->fn = std::move(fn);
        state_->filler = filler;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The hooks one object filled; each is emptied when the scope goes (or on Clear), unless
// someone else has filled it since. Keep it as a member of the filler.
class HookScope {
public:
    HookScope() = default;
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
    ~HookScope() { Clear(); }

    template <class Signature, class F>
    void Fill(Hook<Signature>& slot, F&& fn) {
        registrations_.push_back(slot.Fill(std::forward<F>(fn)));
    }
    void Clear() {
        auto registrations = std::move(registrations_);
        registrations.clear();
    }
    size_t Count() const { return registrations_.size(); }

private:
    std::vector<HookRegistration> registrations_;
};

}  // namespace zentari
