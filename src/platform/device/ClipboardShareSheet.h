#pragma once
// The desktop's share sheet: the desktop has none, so the text goes to the clipboard and a toast
// says so; the sheet reports closed on the next frame.
#include <functional>
#include <string>

#include "platform/AnyThreadLife.h"
#include "platform/ShareSheet.h"

namespace zentari {

class ClipboardShareSheet : public ShareSheet {
public:
    // setClipboard: puts the text on the clipboard; false when it could not.
    explicit ClipboardShareSheet(std::function<bool(const std::string&)> setClipboard)
        : setClipboard_(std::move(setClipboard)) {}

    void ShareText(const std::string& text, Closed closed) override;

    static constexpr const char* COPIED = "Copied to the clipboard";
    static constexpr const char* NOT_COPIED = "Could not copy to the clipboard";

private:
    std::function<bool(const std::string&)> setClipboard_;
    AnyThreadLife life_;  // last: ends first
};

}  // namespace zentari
