#pragma once
// The system share sheet: hands a text to another app chosen by the player.
#include <functional>
#include <string>

namespace zentari {

class ShareSheet {
public:
    // The host's share sheet; set by the constructor, cleared by the destructor.
    static inline ShareSheet* instance = nullptr;

    // Runs once on the frame thread when the sheet closes, whatever the outcome.
    using Closed = std::function<void(bool shared, const std::string& error)>;

    ShareSheet() { instance = this; }
    virtual ~ShareSheet() {
        if (instance == this) instance = nullptr;
    }
    ShareSheet(const ShareSheet&) = delete;
    ShareSheet& operator=(const ShareSheet&) = delete;

    virtual void ShareText(const std::string& text, Closed closed = {}) = 0;
};

}  // namespace zentari
