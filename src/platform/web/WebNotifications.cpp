// Notifications in the browser: the Notification API. Permission is asked once, on the first
// question; until the player grants it the caller shows the message its other way (a toast).
#include <emscripten.h>

#include "platform/device/DesktopNotifications.h"

namespace zentari {
namespace {

EM_JS(int, WebNotificationsGranted, (int ask), {
    if (typeof Notification === "undefined") return 0;
    if (ask && Notification.permission === "default") {
        try {
            Notification.requestPermission();
        } catch (e) {
        }
    }
    return Notification.permission === "granted" ? 1 : 0;
});

EM_JS(int, WebNotificationsShow, (const char* title, const char* body), {
    if (typeof Notification === "undefined" || Notification.permission !== "granted") return 0;
    try {
        new Notification(UTF8ToString(title), {body : UTF8ToString(body)});
        return 1;
    } catch (e) {
        return 0;
    }
});

}  // namespace

DesktopNotifications::DesktopNotifications() = default;
DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::Connect() {}

bool DesktopNotifications::Available() {
    const bool ask = !checked_;
    checked_ = true;
    return WebNotificationsGranted(ask ? 1 : 0) != 0;
}

bool DesktopNotifications::Notify(const std::string& title, const std::string& body) {
    return WebNotificationsShow(title.c_str(), body.c_str()) != 0;
}

}  // namespace zentari
