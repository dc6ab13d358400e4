#pragma once
// Scratch folders for tests.
//
// ScratchFolder(prefix): a path of the running test's own under the system's temporary folder,
// named by a prefix, the run's random seed and the test, so tests running at once never share one.
// The test makes and removes it.
//
// TempFolder: a fresh, empty folder made now (mkdtemp, under the system's temporary folder) and
// removed with everything in it when the object goes.
//
//   TempFolder folder{"zentari-store"};
//   ASSERT_TRUE(folder.Made());
//   Preferences prefs(folder.String());
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace zentari {

inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return std::filesystem::temp_directory_path() /
           (prefix + "_" + std::to_string(run.random_seed()) + "_" + run.current_test_info()->name());
}

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }
    std::string String() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zentari
