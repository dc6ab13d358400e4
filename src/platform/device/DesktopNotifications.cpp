/*
 * Sends notifications to the desktop's notification service over the D-Bus session bus, with
 * libdbus loaded at run time. The first call to Available loads the library, connects and looks
 * for the service; the outcome is kept, so a failure is not tried again by this object. Notify
 * cleans both texts, builds one method call and flushes it out. When it returns false, nothing was
 * sent and the caller can show the message another way.
 */
#include "platform/device/DesktopNotifications.h"

#include <dbus/dbus.h>

#include <algorithm>

#include "platform/Log.h"
#include "platform/core/SharedLibrary.h"

namespace zentari {

namespace {
constexpr const char* kTag = "notifications";
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kAppName = "Zentari";
constexpr size_t kMaxText = 1000;

// libdbus (and libsystemd under it) is loaded with the first question, so a program that never
// shows a notification (the headless commands, a screenshot) never maps them.
struct BusLibrary {
    // decltype takes the signatures from the libdbus header without creating a link-time reference
    // to the library. A new function needs a field here and a matching bind line in Bus().
    decltype(&::dbus_error_init) error_init = nullptr;
    decltype(&::dbus_error_free) error_free = nullptr;
    decltype(&::dbus_bus_get_private) bus_get_private = nullptr;
    decltype(&::dbus_connection_set_exit_on_disconnect) connection_set_exit_on_disconnect = nullptr;
    decltype(&::dbus_bus_name_has_owner) bus_name_has_owner = nullptr;
    decltype(&::dbus_connection_close) connection_close = nullptr;
    decltype(&::dbus_connection_unref) connection_unref = nullptr;
    decltype(&::dbus_connection_flush) connection_flush = nullptr;
    decltype(&::dbus_validate_utf8) validate_utf8 = nullptr;
    decltype(&::dbus_message_new_method_call) message_new_method_call = nullptr;
    decltype(&::dbus_message_iter_init_append) message_iter_init_append = nullptr;
    decltype(&::dbus_message_iter_append_basic) message_iter_append_basic = nullptr;
    decltype(&::dbus_message_iter_open_container) message_iter_open_container = nullptr;
    decltype(&::dbus_message_iter_close_container) message_iter_close_container = nullptr;
    decltype(&::dbus_connection_send) connection_send = nullptr;
    decltype(&::dbus_message_unref) message_unref = nullptr;
    // Connect tests this before it uses the pointers. Code that can run without a connection must
    // do the same, since the pointers may be null.
    bool usable = false;
};

// Opened once, by the first call from any thread.
const BusLibrary& Bus() {
    static const BusLibrary bus = OpenFunctionTable<BusLibrary>(
        "libdbus-1.so.3",
        [](BusLibrary& l, auto bind) {
            // The compiler cannot compare the symbol's name with the field's type, so a mismatched
            // pair would call a function with the wrong signature.
            bind(l.error_init, "dbus_error_init");
            bind(l.error_free, "dbus_error_free");
            bind(l.bus_get_private, "dbus_bus_get_private");
            bind(l.connection_set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect");
            bind(l.bus_name_has_owner, "dbus_bus_name_has_owner");
            bind(l.connection_close, "dbus_connection_close");
            bind(l.connection_unref, "dbus_connection_unref");
            bind(l.connection_flush, "dbus_connection_flush");
            bind(l.validate_utf8, "dbus_validate_utf8");
            bind(l.message_new_method_call, "dbus_message_new_method_call");
            bind(l.message_iter_init_append, "dbus_message_iter_init_append");
            bind(l.message_iter_append_basic, "dbus_message_iter_append_basic");
            bind(l.message_iter_open_container, "dbus_message_iter_open_container");
            bind(l.message_iter_close_container, "dbus_message_iter_close_container");
            bind(l.connection_send, "dbus_connection_send");
            bind(l.message_unref, "dbus_message_unref");
        },
        [](const std::string& why) { LogInfo(kTag, "no usable libdbus (", why, "): messages show as toasts"); });
    return bus;
}

// The bus takes only valid UTF-8 without NULs (libdbus refuses anything else): cut to what a
// notification can show, and a text that is still not valid UTF-8 keeps only its ASCII.
std::string BusText(std::string text) {
    // NULs go first because the checks below use c_str() and would see only the part before the
    // first one.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    if (text.size() > kMaxText) {
        // The limit counts bytes, not characters. With 998 ASCII letters and a three-byte euro
        // sign, the cut at 1000 leaves two bytes of the sign; two rounds of the loop remove them
        // and 998 bytes remain. Three rounds are enough, because a UTF-8 character has at most
        // four bytes and a cut one leaves at most three.
        text.resize(kMaxText);
        // A character cut in two at the end goes.
        for (int k = 0; k < 3 && !text.empty() && !Bus().validate_utf8(text.c_str(), nullptr); ++k) text.pop_back();
    }
    if (Bus().validate_utf8(text.c_str(), nullptr)) return text;
    // Reached when the text is invalid somewhere other than a cut end. Each byte above ASCII
    // becomes its own question mark, so a damaged two-byte character shows as two.
    for (char& c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    return text;
}
}  // namespace

DesktopNotifications::DesktopNotifications() = default;

bool DesktopNotifications::Available() {
    if (!checked_) {
        // Set before the attempt, so Connect runs once whatever comes of it.
        checked_ = true;
        Connect();
    }
    return connection_ != nullptr;
}

void DesktopNotifications::Connect() {
    if (!Bus().usable) return;
    DBusError error;
    Bus().error_init(&error);
    // A private connection belongs to this object alone and may be closed by it; libdbus does not
    // allow closing the shared one, which other code in the process could be using.
    DBusConnection* bus = Bus().bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        LogInfo(kTag, "no session bus: messages show as toasts");
        Bus().error_free(&error);
        return;
    }
    // By default libdbus ends the whole process when a bus connection is lost. A game must outlive
    // its session bus, so this is turned off straight after connecting.
    Bus().connection_set_exit_on_disconnect(bus, FALSE);
    // An error here also gives false and is treated as no service; the error is freed in both
    // cases.
    const bool owned = Bus().bus_name_has_owner(bus, kService, &error);
    Bus().error_free(&error);
    if (!owned) {
        LogInfo(kTag, "no notification service on the session bus: messages show as toasts");
        // A private connection has to be closed before its last reference is dropped.
        Bus().connection_close(bus);
        Bus().connection_unref(bus);
        return;
    }
    // Stored only after every check has passed, so a non-null connection_ means the service was
    // there when asked.
    connection_ = bus;
}

DesktopNotifications::~DesktopNotifications() {
    if (auto* bus = static_cast<DBusConnection*>(connection_)) {
        // Sends what is still queued before the connection closes.
        Bus().connection_flush(bus);
        Bus().connection_close(bus);
        Bus().connection_unref(bus);
    }
}

// True means the call was handed to the bus connection. No reply is awaited, so it does not prove
// that the service showed anything.
bool DesktopNotifications::Notify(const std::string& title, const std::string& body) {
    if (!Available()) return false;
    auto* bus = static_cast<DBusConnection*>(connection_);
    DBusMessage* call = Bus().message_new_method_call(kService, kPath, kService, "Notify");
    if (!call) return false;
    // Notify(app_name s, replaces_id u, app_icon s, summary s, body s, actions as, hints a{sv}, timeout i)
    const char* appName = kAppName;
    // Zero replaces no earlier notification, so each call makes a new one.
    const dbus_uint32_t replaces = 0;
    const char* icon = "";
    // These strings own the characters that summary and text point to, so they must live until the
    // arguments have been appended.
    const std::string cleanTitle = BusText(title);
    const std::string cleanBody = BusText(body);
    const char* summary = cleanTitle.c_str();
    const char* text = cleanBody.c_str();
    // Minus one leaves the display time to the service.
    const dbus_int32_t timeout = -1;
    DBusMessageIter args, actions, hints;
    Bus().message_iter_init_append(call, &args);
    // libdbus takes the address of each value, which for a string is the address of the pointer.
    // The order and types must follow the signature above; after one failure the remaining steps
    // are skipped.
    bool built = Bus().message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName) &&
                 Bus().message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces) &&
                 Bus().message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon) &&
                 Bus().message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary) &&
                 Bus().message_iter_append_basic(&args, DBUS_TYPE_STRING, &text);
    // Empty arrays still have to be opened and closed, because the message carries their element
    // types.
    built = built && Bus().message_iter_open_container(&args, DBUS_TYPE_ARRAY, "s", &actions) &&
            Bus().message_iter_close_container(&args, &actions);
    built = built && Bus().message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints) &&
            Bus().message_iter_close_container(&args, &hints);
    built = built && Bus().message_iter_append_basic(&args, DBUS_TYPE_INT32, &timeout);
    const bool sent = built && Bus().connection_send(bus, call, nullptr);
    // Sending takes its own reference, so ours is dropped whether or not the call was sent.
    Bus().message_unref(call);
    // connection_send only queues the message; the flush writes it out now, as no main loop here
    // serves this connection.
    if (sent) Bus().connection_flush(bus);
    else LogWarning(kTag, "a notification could not be sent");
    return sent;
}

}  // namespace zentari
