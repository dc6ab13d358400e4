/*
 * Drives the preferences store on real files in the fixture's temporary folder. Values are written
 * through one Preferences object and read back through a second one on the same folder, with inner
 * blocks ending the first object's life before the next opens. Further tests cover fallbacks,
 * deletion, a damaged database, a folder that cannot be used, and the static instance pointers
 * that follow the object's lifetime.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"
#include "platform/Preferences.h"

namespace zentari {
namespace {

using PreferencesTest = StoreFixture;

TEST_F(PreferencesTest, ValuesSurviveReopening) {
    struct TextCase {
        std::string key;
        std::string value;
    };
    // The "nul" row passes an explicit length of 3, because a string built from the bare literal
    // would stop at the zero byte and hold just "a".
    const TextCase texts[] = {
        {"SettingsData", "{\"isMusicOn\":false,\"isSfxOn\":true}"},
        {"empty", ""},
        {"unicode \xe0\xa4\x95", "\xf0\x9f\x98\x80 and \xc3\xa9"},
        {"quote'); DROP TABLE entries;--", "it's \"fine\""},
        {"nul", std::string("a\0b", 3)},
        {"big", std::string(200000, 'x')},
    };
    {
        Preferences prefs(folder);
        ASSERT_TRUE(prefs.IsOpen());
        for (const auto& t : texts) ASSERT_TRUE(prefs.SetString(t.key, t.value)) << t.key;
        ASSERT_TRUE(prefs.SetInt("writeexternalpermission", 2));
        // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
        // before the minus sign is applied.
        ASSERT_TRUE(prefs.SetInt("negative", -2147483647 - 1));
        ASSERT_TRUE(prefs.SetString("replaced", "old"));
        ASSERT_TRUE(prefs.SetInt("replaced", 5));  // a key holds one entry, of the last kind written
    }
    Preferences prefs(folder);
    for (const auto& t : texts) {
        EXPECT_TRUE(prefs.HasKey(t.key)) << t.key;
        EXPECT_EQ(prefs.GetString(t.key, "fallback"), t.value) << t.key;
    }
    EXPECT_EQ(prefs.GetInt("writeexternalpermission", 0), 2);
    EXPECT_EQ(prefs.GetInt("negative", 0), -2147483647 - 1);
    EXPECT_EQ(prefs.GetInt("replaced", 0), 5);
    EXPECT_EQ(prefs.GetString("replaced", "fallback"), "fallback");
}

TEST_F(PreferencesTest, MissingKeysAndOtherKindsGiveTheFallback) {
    Preferences prefs(folder);
    prefs.SetString("text", "12");
    prefs.SetInt("number", 12);
    EXPECT_FALSE(prefs.HasKey("absent"));
    EXPECT_EQ(prefs.GetString("absent", "d"), "d");
    EXPECT_EQ(prefs.GetInt("absent", 7), 7);
    // Kinds are not converted into each other: the text "12" is not parsed as a number, and the
    // number 12 is not printed as text.
    EXPECT_EQ(prefs.GetInt("text", 7), 7);
    EXPECT_EQ(prefs.GetString("number", "d"), "d");
}

TEST_F(PreferencesTest, DeleteKeyAndDeleteAllLastAcrossReopening) {
    {
        Preferences prefs(folder);
        prefs.SetString("a", "1");
        prefs.SetString("b", "2");
        prefs.SetInt("c", 3);
        ASSERT_TRUE(prefs.DeleteKey("a"));
        EXPECT_FALSE(prefs.HasKey("a"));
        // Deleting a key that does not exist counts as success, so callers need not ask HasKey
        // first.
        EXPECT_TRUE(prefs.DeleteKey("never-there"));
    }
    {
        Preferences prefs(folder);
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_EQ(prefs.GetString("b"), "2");
        ASSERT_TRUE(prefs.DeleteAll());
    }
    Preferences prefs(folder);
    EXPECT_FALSE(prefs.HasKey("b"));
    EXPECT_FALSE(prefs.HasKey("c"));
    EXPECT_TRUE(prefs.SetString("after", "works"));
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // "SQLite format 3" has 15 characters; the length of 16 takes in the zero byte that ends the
    // header string.
    std::string header("SQLite format 3\0", 16);
    const Case cases[] = {
        {"text", "this is not a database at all, just some words\n"},
        {"zeros", std::string(8192, '\0') + "x"},
        {"sqlite header then junk", header + std::string(4096, '\x5a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with an empty folder, so the count of moved files at its end belongs
        // to this case alone.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteAll(PathOf(Preferences::FILE_NAME), c.bytes);

        Preferences prefs(folder);
        ASSERT_TRUE(prefs.IsOpen());
        EXPECT_FALSE(prefs.HasKey("anything"));
        ASSERT_TRUE(prefs.SetString("k", "v"));
        EXPECT_EQ(prefs.GetString("k"), "v");

        int movedAside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto name = entry.path().filename().string();
            if (name.find(".corrupt-") == std::string::npos) continue;
            // Log and shared-memory companions are skipped, so the count and the byte comparison
            // concern the database file itself.
            if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
            ++movedAside;
            EXPECT_EQ(ReadAll(entry.path().string()), c.bytes);  // kept as it was, for inspection
        }
        EXPECT_EQ(movedAside, 1);
    }
}

TEST_F(PreferencesTest, InstanceIsSetByConstructionAndClearedByDestruction) {
    EXPECT_EQ(Preferences::instance, nullptr);
    {
        Preferences prefs(folder);
        EXPECT_EQ(Preferences::instance, &prefs);
        EXPECT_EQ(CredentialStore::instance, &prefs.Credentials());
    }
    EXPECT_EQ(Preferences::instance, nullptr);
    EXPECT_EQ(CredentialStore::instance, nullptr);
}

TEST_F(PreferencesTest, UnusableFolderGivesFallbacksWithoutCrashing) {
    // A plain file where the folder should be: nothing can be created under it.
    const std::string blocked = PathOf("blocked");
    WriteAll(blocked, "file");
    Preferences prefs(blocked);
    EXPECT_FALSE(prefs.IsOpen());
    EXPECT_FALSE(prefs.SetString("k", "v"));
    EXPECT_EQ(prefs.GetString("k", "d"), "d");
    EXPECT_FALSE(prefs.HasKey("k"));
    // The credential store must cope with an unopened database too: it refuses the password and
    // then reports none.
    EXPECT_FALSE(prefs.Credentials().SetPassword("secret"));
    EXPECT_EQ(prefs.Credentials().GetPassword(), std::nullopt);
}

}  // namespace
}  // namespace zentari
