// The data folder holds mobile numbers, e-mail addresses and balances: the folder is 0700 and
// the preferences database, its log files and the log are 0600, whatever the umask, and ones left
// readable by an older version are restricted at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "StoreFixture.h"
#include "platform/Config.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

namespace zentari {
namespace {

class DataFolderModesTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        umask_ = umask(0);  // the most permissive umask must not widen anything
        data = PathOf("data");
    }
    void TearDown() override {
        umask(umask_);
        Log::CloseFile();
        Config::SetDataDir("");
        StoreFixture::TearDown();
    }
    static unsigned Mode(const std::string& path) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0) return 01000;  // missing
        return info.st_mode & 0777;
    }
    // Everything a start makes: the folder, the log, the preferences and a stored password.
    void Start() {
        Config::SetDataDir(data);
        const std::string folder = Config::DataDir();
        Log::OpenFile(folder + "/zentari.log");
        LogInfo("test", "started");
        Preferences prefs(folder);
        ASSERT_TRUE(prefs.SetString("PlayerPersonalDetails", R"({"mobileNo":"9876543210"})"));
        ASSERT_TRUE(prefs.Credentials().SetPassword("pw"));
        checkedWhileOpen = Mode(data + "/" + Preferences::FILE_NAME + "-wal");
    }
    std::string data;
    unsigned checkedWhileOpen = 0;
    mode_t umask_ = 0;
};

TEST_F(DataFolderModesTest, FreshFolderAndFilesAreTheOwnersOnly) {
    Start();
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(Mode(data + "/zentari.log"), 0600u);
    EXPECT_EQ(Mode(data + "/" + Preferences::FILE_NAME), 0600u);
    EXPECT_EQ(checkedWhileOpen, 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(Mode(entry.path().string()), 0600u) << entry.path();
}

TEST_F(DataFolderModesTest, ReadableFolderAndFilesOfAnOlderVersionAreRestricted) {
    Start();
    chmod(data.c_str(), 0755);
    for (const auto& entry : std::filesystem::directory_iterator(data)) chmod(entry.path().c_str(), 0644);
    Log::CloseFile();
    Start();
    EXPECT_EQ(Mode(data), 0700u);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(Mode(entry.path().string()), 0600u) << entry.path();
}

}  // namespace
}  // namespace zentari
