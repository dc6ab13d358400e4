/*
 * Tries the clipboard, counting a missing setter as a failure, shows the outcome in a toast and
 * posts the same outcome to the caller through life_.
 */
#include "platform/device/ClipboardShareSheet.h"

#include "platform/Log.h"
#include "platform/Toast.h"

namespace zentari {

void ClipboardShareSheet::ShareText(const std::string& text, Closed closed) {
    const bool copied = setClipboard_ && setClipboard_(text);
    if (!copied) LogWarning("share", "the clipboard did not take the text");
    if (Toasts::instance) Toasts::instance->Show(copied ? COPIED : NOT_COPIED);
    if (!closed) return;
    life_.Post([closed = std::move(closed), copied] { closed(copied, copied ? "" : NOT_COPIED); });
}

}  // namespace zentari
