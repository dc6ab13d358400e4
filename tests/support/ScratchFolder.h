#pragma once
// A scratch folder's path of the running test's own: under the system's temporary folder, named
// by a prefix, the run's random seed and the test, so tests running at once never share one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace zentari {

inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    return std::filesystem::temp_directory_path() /
           (prefix + "_" + std::to_string(run.random_seed()) + "_" + run.current_test_info()->name());
}

}  // namespace zentari
