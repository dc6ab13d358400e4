#pragma once
// Desktop notifications through the session bus (org.freedesktop.Notifications). Available only
// when a notification service owns that name; the caller shows the message another way otherwise.
#include <string>

namespace zentari {

class DesktopNotifications {
public:
    DesktopNotifications();
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // A notification service runs on the session bus (checked once, on the first question: where
    // no bus runs, libdbus starts a helper program to look for one, which start-up need not wait for).
    bool Available();
    // Sends the notification without waiting for the service's answer; false when none runs.
    bool Notify(const std::string& title, const std::string& body);

private:
    void Connect();

    bool checked_ = false;
    void* connection_ = nullptr;  // DBusConnection*, private to this object
};

}  // namespace zentari
