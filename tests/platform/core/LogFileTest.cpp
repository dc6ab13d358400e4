// The log file stays bounded however much is written: a full file is kept once as "<path>.1".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Log.h"
#include "support/ScratchFolder.h"

namespace zentari {
namespace {

TEST(LogFile, AFullFileIsRotatedSoTheLogStaysBounded) {
    const std::filesystem::path folder = ScratchFolder("log_file");
    // Files left by an earlier run would upset the count of exactly two below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "zentari.log").string();
    constexpr size_t LIMIT = 4096;
    Log::SetFileLimit(LIMIT);
    Log::OpenFile(path);
    const std::string line(100, 'x');
    // 200 lines of over 100 characters make more than 20000 bytes, nearly five times LIMIT, so the
    // file has to rotate several times and not just once.
    for (int i = 0; i < 200; ++i) Log::Write(LogLevel::Warning, "flood", line + std::to_string(i));
    Log::Write(LogLevel::Warning, "flood", "the last line");
    Log::CloseFile();
    // The limit is set on Log itself, not on an object of this test, so it is put back before the
    // checks.
    Log::SetFileLimit(0);
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    EXPECT_LT(std::filesystem::file_size(path), LIMIT);
    // The kept file may pass the limit by the line that filled it, so one line's worth of slack is
    // allowed.
    EXPECT_LT(std::filesystem::file_size(path + ".1"), LIMIT + 200);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u);
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace zentari
