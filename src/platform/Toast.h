#pragma once
// Toasts: a short message shown over every screen for the platform's duration, then gone. Toasts
// that come while one shows wait their turn, one after another. The window host draws them near
// the bottom of the window; the headless host writes them to the log. Every host keeps them for
// tests. Frame thread only.
#include <string>

namespace zentari {

enum class ToastLength { Short, Long };

inline constexpr double TOAST_SHORT_SECONDS = 2.0;
inline constexpr double TOAST_LONG_SECONDS = 3.5;

inline double ToastSeconds(ToastLength length) {
    return length == ToastLength::Long ? TOAST_LONG_SECONDS : TOAST_SHORT_SECONDS;
}

class Toasts {
public:
    // The host's toasts; set by the constructor, cleared by the destructor. Callers check it.
    static inline Toasts* instance = nullptr;

    Toasts() { instance = this; }
    virtual ~Toasts() {
        if (instance == this) instance = nullptr;
    }
    Toasts(const Toasts&) = delete;
    Toasts& operator=(const Toasts&) = delete;

    // Queues the text; it shows once the toasts before it are gone. The text is captured at the
    // call. An empty text shows nothing. A toast `from` a screen (any identity but null) replaces
    // that screen's toast still waiting or showing: a second press says its own message at once.
    virtual void Show(const std::string& text, ToastLength length = ToastLength::Short, const void* from = nullptr) = 0;
};

}  // namespace zentari
