#pragma once
// Whether this process has a shared library mapped (its file name contains `name`): for checking
// that a library opened on first use is not loaded before then. Such checks run in a process of
// their own (FreshProcessChecks), since another test of the same program may have loaded it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace zentari {

inline bool LibraryMapped(std::string_view name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos) return true;
    return false;
}

// Runs `checks` in a new run of this test program (gtest's threadsafe death-test style starts the
// program afresh); each failed check names itself there and fails the test here.
using Check = std::function<void(bool, const char*)>;
inline void FreshProcessChecks(const std::function<void(const Check&)>& checks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int failed = 0;
            checks([&failed](bool ok, const char* what) {
                if (ok) return;
                std::fprintf(stderr, "failed: %s\n", what);
                ++failed;
            });
            std::exit(failed);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace zentari
