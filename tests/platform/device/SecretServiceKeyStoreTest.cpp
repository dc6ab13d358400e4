// Where no Secret Service answers (no session bus, or none on it), the desktop key store says so
// at once, and the credential store keeps its device key in its file in the data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <optional>

#include "platform/CredentialStore.h"
#include "platform/device/SecretServiceKeyStore.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

class NoSecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        savedBus_ = bus ? bus : "";
        hadBus_ = bus != nullptr;
        // A bus that is not there: nothing can answer.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zentari-test-bus", 1);
        scratch_.emplace("zentari-keystore");
        ASSERT_TRUE(scratch_->Made());
        folder_ = scratch_->String();
    }
    void TearDown() override {
        if (hadBus_) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus_.c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        scratch_.reset();
    }
    std::string folder_, savedBus_;
    std::optional<TempFolder> scratch_;
    bool hadBus_ = false;
};

TEST_F(NoSecretServiceTest, KeyStoreIsUnavailableAndTheKeyStaysInItsFile) {
    SecretServiceKeyStore keys;
    EXPECT_EQ(keys.Load("zentari test").status, KeyStore::Status::Unavailable);
    EXPECT_FALSE(keys.Save("zentari test", "secret"));

    CredentialStore store(folder_);
    store.UseKeyStore(&keys);
    ASSERT_TRUE(store.SetPassword("pw-1"));
    EXPECT_EQ(store.GetPassword(), "pw-1");
    EXPECT_TRUE(std::filesystem::exists(store.KeyPath()));
}

}  // namespace
}  // namespace zentari
