#pragma once
// A preferences store (with its credential store) in a fresh temporary folder per test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <optional>

#include "platform/Preferences.h"
#include "support/ScratchFolder.h"

namespace zentari {

class SessionStoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-session");
        ASSERT_TRUE(scratch_->Made());
        folder_ = scratch_->String();
        prefs_ = std::make_unique<Preferences>(folder_);
    }
    void TearDown() override {
        prefs_.reset();
        scratch_.reset();
    }
    // Closes and reopens the store, as a restart of the app does.
    void ReopenStore() {
        prefs_.reset();
        prefs_ = std::make_unique<Preferences>(folder_);
    }
    Preferences& prefs() { return *prefs_; }

    std::string folder_;
    std::optional<TempFolder> scratch_;
    std::unique_ptr<Preferences> prefs_;
};

}  // namespace zentari
