#pragma once
// A gallery picker for tests and the headless host: tests grant access and supply the pick,
// either afterwards (Deliver, Cancel) or beforehand (ScriptNextPick, ScriptNextCancel: the next
// pick is answered on the following frame).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/GalleryPicker.h"
#include "platform/MainThreadQueue.h"

namespace zentari {

class HeadlessGalleryPicker : public GalleryPicker {
public:
    bool HasAccess() override { return accessGranted; }
    void RequestAccess(std::function<void(bool)> result) override {
        ++accessRequests;
        pendingAccess_.push_back(std::move(result));
    }
    void PickImage(bool allowEditing, Picked picked) override {
        lastAllowEditing = allowEditing;
        ++picks;
        if (!scripted_.empty()) {
            Scripted answer = std::move(scripted_.front());
            scripted_.erase(scripted_.begin());
            MainThreadQueue::Post([picked = std::move(picked), answer = std::move(answer)]() mutable {
                if (picked) picked(std::move(answer.bytes), answer.error);
            });
            return;
        }
        pending_.push_back(std::move(picked));
    }

    bool IsPicking() const { return !pending_.empty(); }
    // Completes the oldest pick with the picture's bytes.
    bool Deliver(std::vector<uint8_t> bytes) { return Finish(std::move(bytes), ""); }
    // Completes the oldest pick with no picture (error "" means the player cancelled).
    bool Cancel(const std::string& error = "") { return Finish(std::nullopt, error); }
    // Answers for the coming picks, in order.
    void ScriptNextPick(std::vector<uint8_t> bytes) { scripted_.push_back({std::move(bytes), ""}); }
    void ScriptNextCancel(const std::string& error = "") { scripted_.push_back({std::nullopt, error}); }
    bool AnswerAccess(bool grant) {
        if (pendingAccess_.empty()) return false;
        auto result = std::move(pendingAccess_.front());
        pendingAccess_.erase(pendingAccess_.begin());
        accessGranted = grant;
        if (result) result(grant);
        return true;
    }

    bool accessGranted = true;
    int accessRequests = 0;
    int picks = 0;
    bool lastAllowEditing = false;

private:
    struct Scripted {
        std::optional<std::vector<uint8_t>> bytes;
        std::string error;
    };
    bool Finish(std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
        if (pending_.empty()) return false;
        auto picked = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (picked) picked(std::move(bytes), error);
        return true;
    }
    std::vector<Picked> pending_;
    std::vector<Scripted> scripted_;
    std::vector<std::function<void(bool)>> pendingAccess_;
};

}  // namespace zentari
