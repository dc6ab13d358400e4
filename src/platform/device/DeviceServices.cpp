/*
 * Holds the parts of the device services that need no particular platform: the current instance,
 * app facts, listeners for going to the background and foreground, and the check of addresses.
 * Both kinds of listener share one list and one id counter, and a flag in each entry tells Notify
 * whom to call. OpenUrlOrReport builds on OpenUrl.
 */
#include "platform/Device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "platform/Config.h"

namespace zentari {

DeviceServices* DeviceServices::instance = nullptr;

// The object constructed last becomes the instance.
DeviceServices::DeviceServices() { instance = this; }

DeviceServices::~DeviceServices() {
    // Destroying an older object leaves a newer instance in place.
    if (instance == this) instance = nullptr;
}

std::string DeviceServices::AppVersion() {
#ifdef ZENTARI_APP_VERSION
    return ZENTARI_APP_VERSION;
#else
    return "0.0.0";
#endif
}

std::string DeviceServices::PackageId() { return Config::Get("packageId", ""); }

std::string DeviceServices::LanguageCode() {
    // The desktop's locale: the first of these that is set, "hi_IN.UTF-8" -> "hi".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty variable counts as unset. The first one with a value decides, even when it
        // yields no code: LC_ALL "C" gives "" whatever LANG says.
        if (!value || !*value) continue;
        std::string code;
        // Takes up to three leading lowercase letters, so "fil_PH" gives "fil". Fewer than two
        // give "".
        for (const char* c = value; *c >= 'a' && *c <= 'z' && code.size() < 3; ++c) code += *c;
        return code.size() >= 2 ? code : std::string();
    }
    return "";
}

DeviceServices::ListenerId DeviceServices::AddBackgroundListener(Listener listener) {
    listeners_.push_back({nextId_, true, std::move(listener)});
    // The same value was stored in the entry above; the counter moves on only now, so ids are not
    // shared between the two kinds.
    return nextId_++;
}

DeviceServices::ListenerId DeviceServices::AddForegroundListener(Listener listener) {
    listeners_.push_back({nextId_, false, std::move(listener)});
    return nextId_++;
}

void DeviceServices::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void DeviceServices::NotifyBackground() { Notify(true); }
void DeviceServices::NotifyForeground() { Notify(false); }

void DeviceServices::Notify(bool background) {
    // Listeners may add or remove listeners while being told; work from a snapshot of the ids
    // and skip any removed meanwhile.
    std::vector<ListenerId> ids;
    // Ids are gathered in the order of adding. A listener added during the calls is not in the
    // snapshot and is first told next time.
    for (const auto& e : listeners_)
        if (e.background == background) ids.push_back(e.id);
    for (ListenerId id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end() || !it->listener) continue;
        Listener listener = it->listener;  // copy: the list may change under the call
        listener();
    }
}

bool DeviceServices::OpenUrlOrReport(const std::string& url, Listener onFailed) {
    const bool opened = OpenUrl(url);
    // The listener runs before this method returns.
    if (!opened && onFailed) onFailed();
    return opened;
}

bool DeviceServices::IsOpenableUrl(const std::string& url) {
    for (unsigned char c : url) {
        // Control characters are refused anywhere in the address, line breaks and tabs included;
        // bytes from 0x80 up pass.
        if (c < 0x20 || c == 0x7F) return false;
    }
    std::string lower;
    for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto starts = [&](std::string_view prefix, size_t minimumRest) {
        // Something must follow the prefix: "tel:" alone has 4 characters where 4 + 1 are needed,
        // so it is refused.
        return lower.starts_with(prefix) && url.size() >= prefix.size() + minimumRest;
    };
    return starts("http://", 1) || starts("https://", 1) || starts("mailto:", 1) || starts("tel:", 1);
}

}  // namespace zentari
