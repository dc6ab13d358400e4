#include "platform/device/DesktopNotifications.h"

#include <dbus/dbus.h>

#include <algorithm>

#include "platform/Log.h"

namespace zentari {

namespace {
constexpr const char* kTag = "notifications";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Zentari";
constexpr size_t kMaxText = 1000;

// The bus takes only valid UTF-8 without NULs (libdbus refuses anything else): cut to what a
// notification can show, and a text that is still not valid UTF-8 keeps only its ASCII.
std::string BusText(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.size() > kMaxText) {
        text.resize(kMaxText);
        // A character cut in two at the end goes.
        for (int k = 0; k < 3 && !text.empty() && !dbus_validate_utf8(text.c_str(), nullptr); ++k) text.pop_back();
    }
    if (dbus_validate_utf8(text.c_str(), nullptr)) return text;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return text;
}
}  // namespace

DesktopNotifications::DesktopNotifications() = default;

bool DesktopNotifications::Available() {
    if (!checked_) {
        checked_ = true;
        Connect();
    }
    return connection_ != nullptr;
}

void DesktopNotifications::Connect() {
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        LogInfo(kTag, "no session bus: messages show as toasts");
        dbus_error_free(&error);
        return;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    const bool owned = dbus_bus_name_has_owner(bus, kService, &error);
    dbus_error_free(&error);
    if (!owned) {
        LogInfo(kTag, "no notification service on the session bus: messages show as toasts");
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        return;
    }
    connection_ = bus;
}

DesktopNotifications::~DesktopNotifications() {
    if (auto* bus = static_cast<DBusConnection*>(connection_)) {
        dbus_connection_flush(bus);
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
    }
}

bool DesktopNotifications::Notify(const std::string& title, const std::string& body) {
    if (!Available()) return false;
    auto* bus = static_cast<DBusConnection*>(connection_);
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kService, "Notify");
    if (!call) return false;
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv}, timeout i)
    const char* appName = kAppName;
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    const std::string cleanTitle = BusText(title);
    const std::string cleanBody = BusText(body);
    const char* summary = cleanTitle.c_str();
    const char* text = cleanBody.c_str();
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    dbus_message_iter_init_append(call, &args);
    bool built = dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                 dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
            dbus_message_iter_close_container(&args, &actions);
    built = built && dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
            dbus_message_iter_close_container(&args, &hints);
    built = built && dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    const bool sent = built && dbus_connection_send(bus, call, nullptr);
    dbus_message_unref(call);
    if (sent) dbus_connection_flush(bus);
    else LogWarning(kTag, "a notification could not be sent");
    return sent;
}

}  // namespace zentari
