/*
 * Checks how asset files are read and listed from a folder, on real files in a scratch folder that
 * is made before a test and removed after it. Reading tells a missing file (nullopt) from an empty
 * one (an empty string), and listing gives sorted names. A table of paths then runs through both
 * the path check and the reading calls, so the two cannot drift apart. The last test goes through
 * a whole host to show that its assets folder option reaches the same code.
 */
#include "platform/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/HeadlessHost.h"
#include "support/ScratchFolder.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

namespace fs = std::filesystem;

// A scratch folder holding an assets root and, beside it, a file no asset path may reach.
class FolderAssetsTest : public ::testing::Test {
protected:
    // The order of these three members matters: root is built from scratch and assets from root,
    // and members are initialised in the order they are declared.
    fs::path scratch = ScratchFolder("zentari_assets");
    fs::path root = scratch / "assets";
    FolderAssets assets{root.string()};

    void SetUp() override {
        fs::create_directories(root / "sounds");
        fs::create_directories(root / "art" / "Avatars");
        Write(root / "sounds" / "manifest.json", R"({"effects":[]})");
        // Lies one level above the root, so the refused paths that climb out point at a file that
        // exists.
        Write(scratch / "secret.txt", "outside");
    }
    void TearDown() override { fs::remove_all(scratch); }
    static void Write(const fs::path& path, const std::string& text) {
        // Binary mode keeps line ends as given. The temporary stream closes at the end of the
        // statement, so the text is on disk before the next read.
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(FolderAssetsTest, ReadsAFileWholeAndBytesAsTheyAre) {
    EXPECT_TRUE(assets.Exists("sounds/manifest.json"));
    EXPECT_EQ(assets.ReadText("sounds/manifest.json"), R"({"effects":[]})");
    // The length is given because a plain C string would end at the zero byte and leave just "a".
    const std::string bytes("a\0b\r\n", 5);
    Write(root / "art" / "raw.bin", bytes);
    EXPECT_EQ(assets.ReadText("art/raw.bin"), bytes);
    Write(root / "empty.txt", "");
    EXPECT_EQ(assets.ReadText("empty.txt"), "");
}

TEST_F(FolderAssetsTest, AMissingFileOrAFolderIsNoFile) {
    EXPECT_FALSE(assets.Exists("sounds/missing.json"));
    EXPECT_EQ(assets.ReadText("sounds/missing.json"), std::nullopt);
    EXPECT_FALSE(assets.Exists("missing/manifest.json"));
    EXPECT_FALSE(assets.Exists("sounds"));
    EXPECT_EQ(assets.ReadText("sounds"), std::nullopt);
    EXPECT_TRUE(assets.List("missing").empty());
    EXPECT_TRUE(assets.List("sounds/manifest.json").empty());  // a file is no folder
}

TEST_F(FolderAssetsTest, ListsNamesInNameOrderWhateverTheOrderOfMaking) {
    for (const char* name : {"c.png", "a.png", "B.png", "b.png"}) Write(root / "art" / name, "x");
    // The order is by byte value, so capitals come before small letters, and the folder Avatars is
    // listed among the files.
    EXPECT_EQ(assets.List("art"), (std::vector<std::string>{"Avatars", "B.png", "a.png", "b.png", "c.png"}));
    EXPECT_EQ(assets.List(""), (std::vector<std::string>{"art", "sounds"}));
    EXPECT_TRUE(assets.List("art/Avatars").empty());
}

struct PathCase {
    const char* name;
    const char* path;
    bool accepted;
};

class AssetPathTest : public FolderAssetsTest, public ::testing::WithParamInterface<PathCase> {};

// A refused path reads nothing, even where the file it names is really there.
TEST_P(AssetPathTest, OnlyPathsThatStayUnderTheRootAreRead) {
    const PathCase& c = GetParam();
    EXPECT_EQ(Assets::IsAssetPath(c.path), c.accepted);
    // Accepted rows end here, since the file they name need not exist: art/..hidden..png is not
    // created.
    if (c.accepted) return;
    EXPECT_FALSE(assets.Exists(c.path));
    EXPECT_EQ(assets.ReadText(c.path), std::nullopt);
    if (*c.path) {  // "" is the root to List
        EXPECT_TRUE(assets.List(c.path).empty());
    }
}

// The check goes by the steps of the path and not by where it ends up:
// sounds/../sounds/manifest.json leads back to a real file inside the root and is still refused.
const PathCase PATH_CASES[] = {
    {"Plain", "sounds/manifest.json", true},
    {"DotsInsideAName", "art/..hidden..png", true},
    {"UpOutOfTheRoot", "../secret.txt", false},
    {"UpThroughAFolder", "sounds/../../secret.txt", false},
    {"UpAndBackInside", "sounds/../sounds/manifest.json", false},
    {"Absolute", "/etc/hostname", false},
    {"Backslashes", "..\\secret.txt", false},
    {"CurrentFolderStep", "./sounds/manifest.json", false},
    {"EmptyStep", "sounds//manifest.json", false},
    {"TrailingSlash", "sounds/", false},
    {"Empty", "", false},
    {"OnlyUp", "..", false},
};

INSTANTIATE_TEST_SUITE_P(Paths, AssetPathTest, ::testing::ValuesIn(PATH_CASES),
                         CaseName());

TEST(HostAssetsTest, TheHostReadsTheAssetsFolderItWasGiven) {
    const TempFolder scratch("zentari-host-assets");
    ASSERT_TRUE(scratch.Made());
    const fs::path& root = scratch.Path();
    fs::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "manifest.json") << "{}";
    {
        HostOptions options;
        options.assetsDir = root.string();
        HeadlessHost host(options);
        EXPECT_EQ(host.GetAssets().ReadText("sounds/manifest.json"), "{}");
        EXPECT_EQ(host.GetAssets().List(""), std::vector<std::string>{"sounds"});
    }
}

}  // namespace
}  // namespace zentari
