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

    // A notification service runs on the session bus (checked once, when made).
    bool Available() const { return connection_ != nullptr; }
    // Sends the notification without waiting for the service's answer; false when none runs.
    bool Notify(const std::string& title, const std::string& body);

private:
    void* connection_ = nullptr;  // DBusConnection*, private to this object
};

}  // namespace zentari
