#pragma once
// A share sheet for tests and the headless host: records shared texts; tests close the sheet.
#include <string>
#include <utility>
#include <vector>

#include "platform/ShareSheet.h"

namespace zentari {

class HeadlessShareSheet : public ShareSheet {
public:
    void ShareText(const std::string& text, Closed closed) override {
        sharedTexts.push_back(text);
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

    std::vector<std::string> sharedTexts;

private:
    std::vector<Closed> pending_;
};

}  // namespace zentari
