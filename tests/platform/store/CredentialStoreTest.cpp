/*
 * Checks that a password is kept encrypted in one file, with its 32-byte key in a second file or
 * in a key store. The tests save through CredentialStore or Preferences, often change the files
 * behind its back, then read through the same object or a fresh one. Log lines are captured for
 * the length of each test, so a test can demand a warning and also prove that the password did not
 * reach the log. The parameterized suite repeats saving and reopening with a key store that runs,
 * does not run or refuses the key.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <string>
#include <vector>

#include "StoreFixture.h"
#include "platform/Base64.h"
#include "platform/KeyStore.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

std::vector<std::string>& LoggedLines() {
    // CaptureLog is a free function with no fixture to write to, so the lines live in a static.
    // They would carry over from test to test if SetUp did not clear them.
    static std::vector<std::string> lines;
    return lines;
}
// The view is copied into a string, since the text behind it need not outlive the call.
void CaptureLog(LogLevel, std::string_view line) { LoggedLines().emplace_back(line); }

class CredentialStoreTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        LoggedLines().clear();
        Log::SetSink(&CaptureLog);
    }
    void TearDown() override {
        Log::SetSink(nullptr);
        StoreFixture::TearDown();
    }
    bool LogMentions(const std::string& text) const {
        for (const auto& line : LoggedLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

// The two escaped bytes are one non-ASCII letter in UTF-8. A hex escape takes in every hex digit
// that follows, so the letter after it must not be one; the s here ends it. Several tests search
// for the leading "Secr3t", so keep that part if the value changes.
const std::string PASSWORD = "Secr3t-P\xc3\xa4ssw0rd!";

TEST_F(CredentialStoreTest, PasswordSurvivesReopeningAndNeverLiesInTheClear) {
    {
        // The inner scope destroys this object, so the password read below has to come from disk
        // and not from memory.
        Preferences prefs(folder);
        prefs.SetString("PlayerPersonalDetails", "{\"userId\":\"7\",\"password\":\"\"}");
        ASSERT_TRUE(prefs.Credentials().SetPassword(PASSWORD));
    }
    Preferences prefs(folder);
    EXPECT_EQ(prefs.Credentials().GetPassword(), PASSWORD);

    const std::string stored = AllStoredBytes();
    EXPECT_EQ(stored.find(PASSWORD), std::string::npos);
    EXPECT_EQ(stored.find("Secr3t"), std::string::npos);
    // Also catches a password that was merely encoded instead of encrypted.
    EXPECT_EQ(stored.find(Base64::Encode(PASSWORD)), std::string::npos);
    EXPECT_FALSE(LogMentions("Secr3t"));
}

TEST_F(CredentialStoreTest, KeyAndDataFilesAreReadableByTheOwnerOnly) {
    const mode_t old = umask(0);  // even a permissive umask must not widen them
    CredentialStore store(folder);
    ASSERT_TRUE(store.SetPassword(PASSWORD));
    umask(old);
    for (const auto& path : {store.KeyPath(), store.DataPath()}) {
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0) << path;
        // The mask drops the file type bits that st_mode carries beside the permissions.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    }
    struct stat key {};
    stat(store.KeyPath().c_str(), &key);
    // The key file holds the raw key bytes; a text encoding of them would be longer than 32.
    EXPECT_EQ(key.st_size, 32);
}

TEST_F(CredentialStoreTest, EveryWriteUsesAFreshNonce) {
    CredentialStore store(folder);
    ASSERT_TRUE(store.SetPassword(PASSWORD));
    const std::string first = ReadAll(store.DataPath());
    // Password and key are the same as in the first save, so a difference between the files has to
    // come from the nonce.
    ASSERT_TRUE(store.SetPassword(PASSWORD));
    const std::string second = ReadAll(store.DataPath());
    EXPECT_NE(first, second);
    EXPECT_EQ(store.GetPassword(), PASSWORD);
}

TEST_F(CredentialStoreTest, DeleteAllRemovesThePasswordToo) {
    {
        Preferences prefs(folder);
        ASSERT_TRUE(prefs.Credentials().SetPassword(PASSWORD));
        ASSERT_TRUE(prefs.DeleteAll());
        // The open object must forget the password as well; the reopening below then checks the
        // disk.
        EXPECT_EQ(prefs.Credentials().GetPassword(), std::nullopt);
    }
    Preferences prefs(folder);
    EXPECT_EQ(prefs.Credentials().GetPassword(), std::nullopt);
}

TEST_F(CredentialStoreTest, DamagedOrForeignDataReadsAsNoPassword) {
    CredentialStore store(folder);
    ASSERT_TRUE(store.SetPassword(PASSWORD));
    // As the cases below use it, the decoded blob starts with a nonce in bytes 0 to 11, then comes
    // the tag from byte 12, and the encrypted data runs to the end.
    const auto blob = *Base64::Decode(ReadAll(store.DataPath()));
    const std::string keyBytes = ReadAll(store.KeyPath());

    // Works on a copy, so each case carries one flipped bit and damage does not add up.
    const auto flipped = [&](size_t at) {
        auto copy = blob;
        copy[at] ^= 0x01;
        return Base64::Encode(std::span<const uint8_t>(copy.data(), copy.size()));
    };
    struct Case {
        const char* name;
        std::string data;
    };
    // Each row spoils a different part. The 20-byte row, for example, holds the 12 nonce bytes and
    // just 8 bytes of what follows, too few for a whole tag.
    const Case cases[] = {
        {"nonce bit flipped", flipped(0)},
        {"tag bit flipped", flipped(12)},
        {"data bit flipped", flipped(blob.size() - 1)},
        {"truncated", Base64::Encode(std::span<const uint8_t>(blob.data(), blob.size() - 1))},
        {"shorter than nonce and tag", Base64::Encode(std::span<const uint8_t>(blob.data(), 20))},
        {"not Base64", "%%%not base64%%%"},
        {"empty", ""},
        {"plain text password", PASSWORD},
    };
    for (const auto& c : cases) {
        StoreFixture::WriteAll(store.DataPath(), c.data);
        // Cleared for each row, so that a warning from an earlier row cannot satisfy the check
        // below.
        LoggedLines().clear();
        EXPECT_EQ(store.GetPassword(), std::nullopt) << c.name;
        EXPECT_FALSE(LoggedLines().empty()) << c.name << ": a warning is expected";
    }

    // The right data under another key does not decrypt either.
    StoreFixture::WriteAll(store.DataPath(), Base64::Encode(std::span<const uint8_t>(blob.data(), blob.size())));
    // With the intact blob back, the same object reads the password again, so the failures above
    // left nothing behind. It also makes the key the sole thing wrong in the next step.
    EXPECT_EQ(store.GetPassword(), PASSWORD);
    std::string otherKey = keyBytes;
    // One bit changes and the length stays the same, so the key cannot be turned down for its
    // size.
    otherKey[5] ^= 0x40;
    StoreFixture::WriteAll(store.KeyPath(), otherKey);
    EXPECT_EQ(store.GetPassword(), std::nullopt);
    // Data without its key file must read as no password too.
    std::filesystem::remove(store.KeyPath());
    EXPECT_EQ(store.GetPassword(), std::nullopt);
    EXPECT_FALSE(LogMentions("Secr3t"));

    // A new password after the damage is stored and read normally.
    ASSERT_TRUE(store.SetPassword("again"));
    EXPECT_EQ(store.GetPassword(), "again");
}

TEST_F(CredentialStoreTest, EmptyAndLongPasswordsRoundTrip) {
    CredentialStore store(folder);
    EXPECT_EQ(store.GetPassword(), std::nullopt);
    // The explicit length 3 matters: without it the string would end at the zero byte and hold
    // just "a". The empty password must come back as an empty string, which differs from the
    // nullopt that means none is stored.
    for (const std::string& password : {std::string(), std::string(5000, 'p'), std::string("a\0b", 3)}) {
        ASSERT_TRUE(store.SetPassword(password));
        EXPECT_EQ(store.GetPassword(), password);
    }
    store.Clear();
    EXPECT_EQ(store.GetPassword(), std::nullopt);
}

// kill -9 between writing a temporary and renaming it leaves "<file>.tmp<pid>" behind; the next
// start removes the ones whose writer is gone (or that are too old to be anyone's), and never a
// live writer's.
TEST_F(CredentialStoreTest, TemporariesLeftByAKilledSaveAreRemovedAtStart) {
    const pid_t dead = fork();
    // _exit ends the child at once, without running exit handlers or flushing buffers it shares
    // with the test runner's copy.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is reaped, an ended child still occupies its pid and would look like an existing
    // process.
    waitpid(dead, nullptr, 0);
    const std::string deadPid = std::to_string(dead), livePid = std::to_string(getpid());
    {
        CredentialStore store(folder);
        ASSERT_TRUE(store.SetPassword(PASSWORD));
    }
    struct Case {
        std::string name;
        bool removed;
        bool old = false;
        // Makes the entry a directory. This is not the fixture's folder, which is the path given
        // to the stores.
        bool folder = false;
    };
    // The last row puts a 1 before the pid so that its name differs from the first row's file;
    // both have to exist side by side.
    const Case cases[] = {
        {"credential.dat.tmp" + deadPid, true},
        {"device.key.tmp" + deadPid, true},
        {"credential.dat.tmp" + livePid, false},               // a writer still at work
        {"device.key.tmp" + livePid, true, true},               // its pid is someone else's by now
        {"credential.dat.tmp" + deadPid + "x", false},          // not one of ours
        {"credential.dat.tmp", false},
        {"other.dat.tmp" + deadPid, false},
        {"credential.dat.tmp1" + deadPid, false, false, true},  // a folder, not a file
    };
    for (const Case& c : cases) {
        const std::string path = PathOf(c.name);
        if (c.folder) {
            std::filesystem::create_directory(path);
        } else {
            WriteAll(path, "partial");
        }
        if (c.old) {
            const auto then = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
            std::filesystem::last_write_time(path, then);
        }
    }
    // Constructing the store has to do the whole cleanup, since the files are checked before any
    // other call.
    CredentialStore store(folder);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(PathOf(c.name)), !c.removed) << c.name;
    EXPECT_EQ(store.GetPassword(), PASSWORD);
    // The three are both files of the dead pid and the aged device.key one of the live pid.
    EXPECT_TRUE(LogMentions("removed 3 temporary file(s)"));
}

// Where the desktop has a key store, the device key lives there and not beside the password; a
// key file of an older version moves into it, and the file goes only once the store holds it.
struct KeyStoreCase {
    const char* name;
    bool running;
    bool refuseSaves;
    bool olderKeyFile;     // the password was stored by a version that kept the key in a file
    bool keyFileAfter;     // whether a key file is left in the data folder
    const char* logLine;   // what the log says about where the key is
    size_t lines;          // how often: once per start at most, however often the key is used
};

class CredentialKeyStoreTest : public CredentialStoreTest, public ::testing::WithParamInterface<KeyStoreCase> {};

TEST_P(CredentialKeyStoreTest, KeyLivesInTheKeyStoreWhereOneKeepsIt) {
    const KeyStoreCase& c = GetParam();
    // The stores get a pointer to this object, so it is declared before them and outlives them.
    MemoryKeyStore keys;
    keys.running = c.running;
    keys.refuseSaves = c.refuseSaves;
    if (c.olderKeyFile) {
        // No key store is set here, so the key ends up in a file, just as the older layout had it.
        CredentialStore older(folder);
        ASSERT_TRUE(older.SetPassword(PASSWORD));
    }
    {
        CredentialStore store(folder);
        store.UseKeyStore(&keys);
        // With an older key file nothing is saved again, so reading alone has to move the key.
        if (!c.olderKeyFile) {
            ASSERT_TRUE(store.SetPassword(PASSWORD));
        }
        EXPECT_EQ(store.GetPassword(), PASSWORD);
        // The second read would show up in the line counts below if each use of the key were
        // logged.
        EXPECT_EQ(store.GetPassword(), PASSWORD);
        EXPECT_EQ(std::filesystem::exists(store.KeyPath()), c.keyFileAfter);
        const bool held = c.running && !c.refuseSaves;
        EXPECT_EQ(keys.secrets.size(), held ? 1u : 0u);
        for (const auto& [name, secret] : keys.secrets) {
            // The folder must be the end of the name: a 20-character path in a 30-character name
            // has to be found at position 10.
            EXPECT_EQ(name.find(folder), name.size() - folder.size()) << "named after its data folder: " << name;
            EXPECT_EQ(Base64::Decode(secret)->size(), 32u);
            EXPECT_EQ(AllStoredBytes().find(secret), std::string::npos) << "the key is not on disk too";
        }
    }
    // A fresh start with the same key store still reads the password.
    CredentialStore again(folder);
    again.UseKeyStore(&keys);
    EXPECT_EQ(again.GetPassword(), PASSWORD);
    EXPECT_FALSE(LogMentions("Secr3t"));
    size_t said = 0, aboutKeys = 0;
    for (const auto& line : LoggedLines()) {
        // Each comparison adds 0 or 1. Since both totals must equal the expected count, no other
        // line may mention the device key.
        said += line.find(c.logLine) != std::string::npos;
        aboutKeys += line.find("device key") != std::string::npos;
    }
    EXPECT_EQ(said, c.lines);
    EXPECT_EQ(aboutKeys, c.lines);
}

// The flags are running, refuseSaves, olderKeyFile and keyFileAfter. A count of 2 is one line from
// each of the two stores opened with the key store, while a move is logged once because the second
// start finds the key already there.
INSTANTIATE_TEST_SUITE_P(
    Stores, CredentialKeyStoreTest,
    ::testing::Values(KeyStoreCase{"Running", true, false, false, false, "device key", 0},
                      KeyStoreCase{"RunningWithAnOlderKeyFile", true, false, true, false, "moved from its file", 1},
                      KeyStoreCase{"NotRunning", false, false, false, true, "no memory key store runs", 2},
                      KeyStoreCase{"NotRunningWithAnOlderKeyFile", false, false, true, true, "no memory key store runs", 2},
                      KeyStoreCase{"RefusesTheKey", true, true, false, true, "did not keep the device key", 2},
                      KeyStoreCase{"RefusesTheOlderKey", true, true, true, true, "did not keep the device key", 2}),
    CaseName());

}  // namespace
}  // namespace zentari
