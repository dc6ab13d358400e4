#pragma once
// A gallery picker for tests and the headless host: tests grant access and supply the pick.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/GalleryPicker.h"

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
        pending_.push_back(std::move(picked));
    }

    bool IsPicking() const { return !pending_.empty(); }
    // Completes the oldest pick with the picture's bytes.
    bool Deliver(std::vector<uint8_t> bytes) { return Finish(std::move(bytes), ""); }
    // Completes the oldest pick with no picture (error "" means the player cancelled).
    bool Cancel(const std::string& error = "") { return Finish(std::nullopt, error); }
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
    bool lastAllowEditing = false;

private:
    bool Finish(std::optional<std::vector<uint8_t>> bytes, const std::string& error) {
        if (pending_.empty()) return false;
        auto picked = std::move(pending_.front());
        pending_.erase(pending_.begin());
        if (picked) picked(std::move(bytes), error);
        return true;
    }
    std::vector<Picked> pending_;
    std::vector<std::function<void(bool)>> pendingAccess_;
};

}  // namespace zentari
