#pragma once
// A private temporary data folder per test, removed afterwards, and helpers to read raw files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <optional>

#include "support/ScratchFolder.h"

namespace zentari {

class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-store");
        ASSERT_TRUE(scratch_->Made());
        folder = scratch_->String();
    }
    void TearDown() override {
        scratch_.reset();
    }

    std::string PathOf(const std::string& name) const { return (std::filesystem::path(folder) / name).string(); }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Every byte stored in the folder, whatever the file.
    std::string AllStoredBytes() const {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) all += ReadAll(entry.path().string());
        return all;
    }

    std::string folder;
    std::optional<TempFolder> scratch_;
};

}  // namespace zentari
