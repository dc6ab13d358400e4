#pragma once
// A preferences store (with its credential store) in a fresh temporary folder per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Preferences.h"

namespace zentari {

class SessionStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentari-session-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        prefs_ = std::make_unique<Preferences>(folder_);
    }
    void TearDown() override {
        prefs_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Closes and reopens the store, as a restart of the app does.
    void ReopenStore() {
        prefs_.reset();
        prefs_ = std::make_unique<Preferences>(folder_);
    }
    Preferences& prefs() { return *prefs_; }

    std::string folder_;
    std::unique_ptr<Preferences> prefs_;
};

}  // namespace zentari
