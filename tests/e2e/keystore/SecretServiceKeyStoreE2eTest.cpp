// The credential store against a real Secret Service: a private session bus and an unlocked
// keyring daemon of their own, in a temporary home, so the user's own keyring is never touched.
// Skipped (with the reason) where the bus or the daemon is not installed or does not start.
#include <gtest/gtest.h>

#if __has_include(<libsecret/secret.h>)
#include <libsecret/secret.h>
#define ZENTARI_TEST_GIO 1
#endif

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <optional>

#include "platform/Base64.h"
#include "platform/CredentialStore.h"
#include "platform/device/SecretServiceKeyStore.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
    return std::system(("command -v " + program + " > /dev/null 2>&1").c_str()) == 0;
}

// A child process with the test's private environment only; stopped (TERM, then KILL) when it goes.
class Child : public ChildProcess {
public:
    // Starts argv; `input` goes to its standard input, which is then closed. Its standard output
    // can be read with ReadLine.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& input) {
        std::map<std::string, std::string> env;
        for (const std::string& entry : environment) {
            const size_t eq = entry.find('=');
            env[entry.substr(0, eq)] = eq == std::string::npos ? "" : entry.substr(eq + 1);
        }
        ChildOutput streams;
        streams.outPipe = true;
        streams.input = input;
        streams.testEnvironment = false;
        return ChildProcess::Start(argv, env, streams);
    }

    // The next line of its output, or "" when none comes before the deadline.
    std::string ReadLine(std::chrono::seconds within) {
        return ChildProcess::ReadLine(Clock::now() + within).value_or("");
    }
};

class SecretServiceE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        if (!OnPath("gnome-keyring-daemon")) GTEST_SKIP() << "gnome-keyring-daemon is not installed";
        scratch_.emplace("zentari-secrets");
        ASSERT_TRUE(scratch_->Made());
        home_ = scratch_->String();
        for (const char* sub : {"run", "data", "config", "cache", "app"}) fs::create_directories(home_ / sub);
        fs::permissions(home_ / "run", fs::perms::owner_all, fs::perm_options::replace);

        std::vector<std::string> env = {"HOME=" + home_.string(), "XDG_RUNTIME_DIR=" + (home_ / "run").string(),
                                        "XDG_DATA_HOME=" + (home_ / "data").string(),
                                        "XDG_CONFIG_HOME=" + (home_ / "config").string(),
                                        "XDG_CACHE_HOME=" + (home_ / "cache").string(),
                                        "PATH=" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin")};
        // A bus of our own that starts nothing by itself: the daemon below is the only Secret Service
        // on it (an activated one would hold no unlocked keyring and ask for a password).
        {
            std::ofstream config(home_ / "bus.conf");
            config << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                      "<busconfig><type>session</type><listen>unix:dir="
                   << (home_ / "run").string()
                   << "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/>"
                      "<allow own=\"*\"/></policy></busconfig>\n";
        }
        if (!bus_.Start({"dbus-daemon", "--config-file=" + (home_ / "bus.conf").string(), "--nofork", "--nopidfile",
                         "--print-address=1"},
                        env, "")) {
            GTEST_SKIP() << "the session bus could not be started";
        }
        address_ = bus_.ReadLine(std::chrono::seconds(20));
        if (address_.empty()) GTEST_SKIP() << "the session bus gave no address within 20 s";
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + address_);
        // The daemon creates and unlocks the login keyring with the password on its input (an
        // empty one creates none); this keyring lives and dies with the test's home.
        if (!keyring_.Start({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, env,
                            "zentari-test-keyring")) {
            GTEST_SKIP() << "gnome-keyring-daemon could not be started";
        }
        // libsecret finds the bus through the environment; the process talks to no other bus.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        hadBus_ = bus != nullptr;
        savedBus_ = bus ? bus : "";
        setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        busSet_ = true;
#ifdef ZENTARI_TEST_GIO
        // The process's one session connection: when our bus stops at the end, the test must not
        // be ended with it.
        if (GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
            g_dbus_connection_set_exit_on_close(connection, FALSE);
            g_object_unref(connection);
        }
#endif

        // Ready once the service answers on the bus and its default collection takes a secret.
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (Clock::now() < deadline && keyring_.Running()) {
            if (keys_.Save("zentari probe", "ready") && keys_.Load("zentari probe").secret == "ready") {
                keys_.Remove("zentari probe");
                ready_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ready_) GTEST_SKIP() << "the keyring daemon did not take a secret within 30 s";
    }

    void TearDown() override {
#ifdef ZENTARI_TEST_GIO
        if (busSet_) secret_service_disconnect();
#endif
        keyring_.Stop();
        bus_.Stop();
        if (busSet_) {
            if (hadBus_) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.c_str(), 1);
            else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
        if (!home_.empty()) {
            scratch_.reset();
        }
    }

    std::string Folder() const { return (home_ / "app").string(); }

    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path home_;
    std::optional<TempFolder> scratch_;
    std::string address_, savedBus_;
    bool hadBus_ = false, busSet_ = false, ready_ = false;
    Child bus_, keyring_;
    SecretServiceKeyStore keys_;
};

TEST_F(SecretServiceE2eTest, KeyFileMovesIntoTheStoreAndTheNextStartReadsItFromThere) {
    std::string keyName;
    std::string fileKey;
    {
        // An older version (or a run without the store) left the key in its file.
        CredentialStore store(Folder());
        ASSERT_TRUE(store.SetPassword("pw-before-the-move"));
        ASSERT_TRUE(fs::exists(store.KeyPath()));
        fileKey = FileText(store.KeyPath());
        ASSERT_EQ(fileKey.size(), 32u);
        keyName = "zentari device key " + fs::absolute(Folder()).lexically_normal().string();
        EXPECT_EQ(keys_.Load(keyName).status, KeyStore::Status::Missing);
    }
    {
        CredentialStore store(Folder());
        store.UseKeyStore(&keys_);
        EXPECT_EQ(store.GetPassword(), "pw-before-the-move");
        const KeyStore::Lookup kept = keys_.Load(keyName);
        ASSERT_EQ(kept.status, KeyStore::Status::Found);
        EXPECT_EQ(kept.secret, Base64::Encode(fileKey));
        EXPECT_FALSE(fs::exists(store.KeyPath()));
    }
    {
        // The next start: the key comes from the store alone, and a new password uses it too.
        CredentialStore store(Folder());
        store.UseKeyStore(&keys_);
        EXPECT_EQ(store.GetPassword(), "pw-before-the-move");
        ASSERT_TRUE(store.SetPassword("pw-after-the-move"));
        EXPECT_EQ(store.GetPassword(), "pw-after-the-move");
        EXPECT_FALSE(fs::exists(store.KeyPath()));
        EXPECT_EQ(keys_.Load(keyName).secret, Base64::Encode(fileKey));
    }
    {
        // Without the store's key the password cannot be read: it really is the store's.
        CredentialStore store(Folder());
        EXPECT_EQ(store.GetPassword(), std::nullopt);
    }
    EXPECT_TRUE(keys_.Remove(keyName));
    EXPECT_EQ(keys_.Load(keyName).status, KeyStore::Status::Missing);
}

}  // namespace
}  // namespace zentari
