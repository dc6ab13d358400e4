// The desktop's key store and notifications load libsecret and libdbus (with the GLib and systemd
// libraries under them) on their first question, not when made; where no session bus answers,
// both say so and the game goes on without them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/device/DesktopNotifications.h"
#include "platform/device/SecretServiceKeyStore.h"
#include "support/MappedLibraries.h"

namespace zentari {
namespace {

class LibrariesOnFirstUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        hadBus_ = bus != nullptr;
        savedBus_ = bus ? bus : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zentari-test-bus", 1);
    }
    void TearDown() override {
        if (hadBus_) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    std::string savedBus_;
    bool hadBus_ = false;
};

TEST_F(LibrariesOnFirstUseTest, EachLibraryIsLoadedByTheFirstQuestionAndAMissingBusIsReported) {
    FreshProcessChecks([](const Check& check) {
        check(!LibraryMapped("libdbus-1"), "libdbus is not linked");
        check(!LibraryMapped("libsecret-1"), "libsecret is not linked");

        DesktopNotifications notifications;
        SecretServiceKeyStore keys;
        check(!LibraryMapped("libdbus-1") && !LibraryMapped("libsecret-1"), "making them loads nothing");

        check(!notifications.Notify("Zentari", "Your turn"), "no bus: the message is not sent");
        check(!notifications.Available(), "no bus: no notifications");
        check(LibraryMapped("libdbus-1"), "the first message loads libdbus");

        check(keys.Load("zentari test").status == KeyStore::Status::Unavailable, "no bus: no key store");
        check(LibraryMapped("libsecret-1"), "the first lookup loads libsecret");
        check(!keys.Save("zentari test", "secret"), "no bus: nothing is saved");
        check(!keys.Remove("zentari test"), "no bus: nothing is removed");
    });
}

}  // namespace
}  // namespace zentari
