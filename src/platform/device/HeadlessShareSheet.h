#pragma once
// A share sheet for tests and the headless host: records shared texts. With closeAtOnce the
// sheet reports closed (shared) on the next frame, as the headless host uses it; otherwise tests
// close it with CloseSheet.
#include <string>
#include <utility>
#include <vector>

#include "platform/MainThreadQueue.h"
#include "platform/ShareSheet.h"

namespace zentari {

class HeadlessShareSheet : public ShareSheet {
public:
    void ShareText(const std::string& text, Closed closed) override {
        sharedTexts.push_back(text);
        if (closeAtOnce) {
            if (closed) MainThreadQueue::Post([closed = std::move(closed)] { closed(true, ""); });
            return;
        }
        pending_.push_back(std::move(closed));
    }
    bool IsShowing() const { return !pending_.empty(); }
    // Closes the oldest open sheet with the given outcome.
    bool CloseSheet(bool shared = true, const std::string& error = "") {
        if (pending_.empty()) return false;
        auto closed = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (closed) closed(shared, error);
        return true;
    }

    bool closeAtOnce = false;
    std::vector<std::string> sharedTexts;

private:
    std::vector<Closed> pending_;
};

}  // namespace zentari
