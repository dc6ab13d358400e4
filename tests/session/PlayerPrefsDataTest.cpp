/*
 * Checks how the saved records turn into JSON text, how that text is read back, and how both pass
 * through the preferences store. The writer tests compare exact text, and one table drives the
 * five readers with good, odd and broken input. The store tests run on a fixture that opens a
 * fresh store for each test and can reopen it to imitate a restart. They also follow the account
 * password, which is kept apart from the account text and joined to it again on reading. The last
 * test runs with no store at all.
 */
#include "session/PlayerPrefsData.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/CredentialStore.h"
#include "session/SessionStoreFixture.h"

namespace zentari {
namespace {

// The text is compared whole, so member order, default values and the absence of blanks are all
// part of the stored form. Renaming or reordering a member breaks this test even when the readers
// still cope.
TEST(RecordJson, EveryRecordIsWrittenInTheSystemsForm) {
    SettingsData settings;
    settings.isSfxOn = false;
    EXPECT_EQ(PlayerPrefsData::ToJsonText(settings), R"({"isMusicOn":true,"isSfxOn":false})");

    PlayerProgressData progress;
    // The counters are written as one flat list of sixteen, four for each mode. ONLINE is mode 1
    // and ClassicWin is counter 0, so the 1 lands at index 1 * 4 + 0 = 4, the fifth place.
    progress.Count(GameMode::ONLINE, MatchCounters::ClassicWin) = 1;
    EXPECT_EQ(PlayerPrefsData::ToJsonText(progress),
              R"({"profilePicture":"user","socialId":"","winMatches":[0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0]})");

    PlayerPersonalDetails account;
    // The plain writer does include the password. Keeping it out of the preferences is the work of
    // the save path, which PasswordLivesOnlyInTheCredentialStore checks.
    account.userId = "42";
    account.password = "pw";
    account.loginType = LoginType::facebook;
    account.isMobileVerified = true;
    EXPECT_EQ(PlayerPrefsData::ToJsonText(account),
              R"({"userId":"42","userName":"Guest","emailId":"","mobileNo":"","password":"pw","referralCode":"",)"
              R"("socialId":"","coins":"000","bonus":"000","winWallet":"000","mainWallet":"000","loginType":1,)"
              R"("isKycApproved":false,"isMobileVerified":true})");

    // Enums are written as their numbers (RED as 3, GREEN as 2, ONLINE as 1), so changing the
    // order of an enum would change the meaning of records already stored. The seat has no picture
    // set, and that member is written as null, not left out.
    MatchDetails match;
    match.tableId = "T9";
    match.userChoosenColor = BoardColors::RED;
    match.gameMode = GameMode::ONLINE;
    PlayerDetails seat;
    seat.userId = "-99";
    seat.userName = "CPU_1";
    seat.boardColor = BoardColors::GREEN;
    match.playerDetails.push_back(seat);
    match.winnersList = {"7", "-99"};
    EXPECT_EQ(PlayerPrefsData::ToJsonText(match),
              R"({"roomId":"","tableId":"T9","playerDetails":[{"userId":"-99","userName":"CPU_1",)"
              R"("profileImage":null,"boardColor":2,"isPlayerLeft":false,"playerLife":0}],)"
              R"("userChoosenColor":3,"numberOfPlayers":2,"entryAmount":"0","winnigAmount":"0",)"
              R"("winnersList":["7","-99"],"isQuickMode":false,"isRoomCreator":false,"gameMode":1})");
}

// The progress record travels as text inside the progress report, which escapes it once; the
// other records keep the escaped form.
TEST(RecordJson, ProgressRecordKeepsItsLettersTheOthersEscapeThem) {
    // The two letters must appear here as raw UTF-8. If they were escaped in this record, the
    // report around it would escape the backslashes once more.
    PlayerProgressData progress;
    progress.profilePicture = "\u0930\u092E";
    const std::string text = PlayerPrefsData::ToJsonText(progress);
    EXPECT_TRUE(text.starts_with("{\"profilePicture\":\"\u0930\u092E\",")) << text;
    PlayerPersonalDetails account;
    account.userName = "\u0930\u092E";
    // Inside the raw string the backslash sequences stay as typed, so this looks for the escaped
    // form with lower-case hex digits, whereas the assignment above stores the real letters.
    EXPECT_NE(PlayerPrefsData::ToJsonText(account).find(R"("userName":"\u0930\u092e")"), std::string::npos);
}

// Each case names its record by the reader it goes through.
enum class Which { Account, Progress, Match, Settings, Accessibility };

// `readable` says whether the reader returns a record at all. `check` takes an untyped pointer so
// that one table can hold cases for five record types, and it stays empty for the refused ones.
struct RuleCase {
    const char* name;
    Which which;
    std::string text;
    bool readable;
    std::function<void(const void*)> check;  // given the record read
};

// Wraps a typed check for the table. The cast back to `T` is unchecked, so the type named here
// must match the row's `which`; a mismatch would compile and read the wrong record. Callers name
// `T` themselves, because it cannot be deduced from a lambda.
template <class T> std::function<void(const void*)> Expect(std::function<void(const T&)> f) {
    return [f](const void* p) { f(*static_cast<const T*>(p)); };
}

// Two outcomes must be kept apart. A missing member, or an enum number out of range, keeps its
// default and the rest of the record is still read. Text where a number is needed, a short counter
// list or broken JSON refuses the whole record.
const RuleCase kRuleCases[] = {
    {"settings example", Which::Settings, R"({"isMusicOn":false,"isSfxOn":true})", true,
     Expect<SettingsData>([](const SettingsData& s) { EXPECT_FALSE(s.isMusicOn); EXPECT_TRUE(s.isSfxOn); })},
    {"settings 1 and 0", Which::Settings, R"({"isMusicOn":1,"isSfxOn":0})", true,
     Expect<SettingsData>([](const SettingsData& s) { EXPECT_TRUE(s.isMusicOn); EXPECT_FALSE(s.isSfxOn); })},
    {"settings text is not true", Which::Settings, R"({"isMusicOn":"true","isSfxOn":null})", true,
     Expect<SettingsData>([](const SettingsData& s) { EXPECT_FALSE(s.isMusicOn); EXPECT_TRUE(s.isSfxOn); })},
    {"settings empty text", Which::Settings, "", true,
     Expect<SettingsData>([](const SettingsData& s) { EXPECT_TRUE(s.isMusicOn); EXPECT_TRUE(s.isSfxOn); })},
    {"progress without picture", Which::Progress, R"({"socialId":"fb1"})", true,
     Expect<PlayerProgressData>([](const PlayerProgressData& p) {
         EXPECT_EQ(p.profilePicture, "user");
         EXPECT_EQ(p.socialId, "fb1");
     })},
    {"progress counters as text and longer list", Which::Progress,
     R"({"winMatches":["0",0,0,0, 5," 6",0,0, 0,0,0,0, 0,0,0,9, 1,1,1]})", true,
     Expect<PlayerProgressData>([](const PlayerProgressData& p) {
         // Index 4 holds the number 5 and index 5 the text " 6", so text with a leading blank
         // counts as a number. TOURNAMENT is the last mode, and its QuickLose at index 3 * 4 + 3 =
         // 15 is 9. The three extra entries after it are ignored.
         EXPECT_EQ(p.Count(GameMode::ONLINE, MatchCounters::ClassicWin), 5);
         EXPECT_EQ(p.Count(GameMode::ONLINE, MatchCounters::QuickWin), 6);
         EXPECT_EQ(p.Count(GameMode::TOURNAMENT, MatchCounters::QuickLose), 9);
     })},
    {"progress short counters", Which::Progress, R"({"winMatches":[1,2,3]})", false, {}},
    {"progress counters not a list", Which::Progress, R"({"winMatches":"12"})", false, {}},
    {"progress counter not a number", Which::Progress, R"({"winMatches":[0,0,0,0,"x",0,0,0,0,0,0,0,0,0,0,0]})",
     false, {}},
    {"progress counter a fraction", Which::Progress, R"({"winMatches":[0,0,0,0,1.5,0,0,0,0,0,0,0,0,0,0,0]})",
     false, {}},
    {"account numbers as text", Which::Account, R"({"userId":77,"coins":150,"loginType":"1","isKycApproved":1})",
     true, Expect<PlayerPersonalDetails>([](const PlayerPersonalDetails& a) {
         // Bare numbers are accepted for text members, so 77 becomes "77", and the text "1" is
         // accepted for the login type. Members missing from the input, such as `bonus`, keep
         // their defaults.
         EXPECT_EQ(a.userId, "77");
         EXPECT_EQ(a.coins, "150");
         EXPECT_EQ(a.bonus, "000");
         EXPECT_EQ(a.userName, "Guest");
         EXPECT_EQ(a.loginType, LoginType::facebook);
         EXPECT_TRUE(a.isKycApproved);
     })},
    {"account empty login type keeps default", Which::Account, R"({"loginType":""})", true,
     Expect<PlayerPersonalDetails>([](const PlayerPersonalDetails& a) { EXPECT_EQ(a.loginType, LoginType::custom); })},
    {"account login type out of range keeps default", Which::Account, R"({"loginType":7,"userId":"5"})", true,
     Expect<PlayerPersonalDetails>([](const PlayerPersonalDetails& a) {
         // The 7 costs only this member: `userId`, which comes after it in the text, is still
         // read.
         EXPECT_EQ(a.loginType, LoginType::custom);
         EXPECT_EQ(a.userId, "5");
     })},
    {"account login type text", Which::Account, R"({"loginType":"facebook"})", false, {}},
    {"account not json", Which::Account, R"({"userId":"1",)", false, {}},
    {"account not an object", Which::Account, "[1,2]", false, {}},
    {"match amounts that are not plain numbers stay zero", Which::Match,
     R"({"tableId":"T","entryAmount":"1e9","winnigAmount":"-5"})", true, Expect<MatchDetails>([](const MatchDetails& m) {
         // An amount with an exponent or a sign falls back to "0" without refusing the match,
         // unlike a player count that is not a number.
         EXPECT_EQ(m.tableId, "T");
         EXPECT_EQ(m.entryAmount, "0");
         EXPECT_EQ(m.winnigAmount, "0");
     })},
    {"match amount with three decimals stays zero", Which::Match, R"({"entryAmount":"25.000"})", true,
     Expect<MatchDetails>([](const MatchDetails& m) { EXPECT_EQ(m.entryAmount, "0"); })},
    {"match reads only its kept members", Which::Match,
     R"({"roomId":"R","tableId":"T","entryAmount":"50","winnigAmount":"90","numberOfPlayers":"4",)"
     R"("playerDetails":[{"userId":"1"}],"winnersList":["1"],"isQuickMode":true,"isRoomCreator":1,)"
     R"("gameMode":2,"userChoosenColor":3})",
     true, Expect<MatchDetails>([](const MatchDetails& m) {
         EXPECT_EQ(m.roomId, "R");
         EXPECT_EQ(m.tableId, "T");
         EXPECT_EQ(m.entryAmount, "50");
         EXPECT_EQ(m.winnigAmount, "90");
         EXPECT_EQ(m.numberOfPlayers, 4);
         // Both lists are present in the input and are written by `ToJsonText`, yet they are not
         // read back. Code that restores a match must therefore not expect its seats or winners
         // from this record.
         EXPECT_TRUE(m.playerDetails.empty());
         EXPECT_TRUE(m.winnersList.empty());
         EXPECT_TRUE(m.isQuickMode);
         EXPECT_TRUE(m.isRoomCreator);
         EXPECT_EQ(m.gameMode, GameMode::PlAY_WITH_FRIENDS);
         EXPECT_EQ(m.userChoosenColor, BoardColors::RED);
     })},
    {"match players not a number", Which::Match, R"({"numberOfPlayers":"four"})", false, {}},
    {"match players with blanks and sign", Which::Match, R"({"numberOfPlayers":" +3 "})", true,
     Expect<MatchDetails>([](const MatchDetails& m) { EXPECT_EQ(m.numberOfPlayers, 3); })},
    {"match players with two signs", Which::Match, R"({"numberOfPlayers":"+-3"})", false, {}},
    {"match players beyond int", Which::Match, R"({"numberOfPlayers":99999999999})", false, {}},
    {"match game mode out of range keeps default", Which::Match, R"({"gameMode":-1,"tableId":"T"})", true,
     Expect<MatchDetails>([](const MatchDetails& m) {
         // A negative enum number is treated like one that is too large: the default stays and
         // reading goes on.
         EXPECT_EQ(m.gameMode, GameMode::OFFLINE);
         EXPECT_EQ(m.tableId, "T");
     })},
    {"deeply nested text", Which::Match, std::string(100000, '['), false, {}},
    {"accessibility from before the switches: off", Which::Accessibility, "", true,
     Expect<AccessibilityData>([](const AccessibilityData& a) {
         // Empty text stands for a record that was never saved, so it is readable and gives the
         // defaults.
         EXPECT_FALSE(a.isColourMarksOn);
         EXPECT_FALSE(a.isLargeTextOn);
     })},
    {"accessibility as written", Which::Accessibility, R"({"isColourMarksOn":true,"isLargeTextOn":1})", true,
     Expect<AccessibilityData>([](const AccessibilityData& a) {
         EXPECT_TRUE(a.isColourMarksOn);
         EXPECT_TRUE(a.isLargeTextOn);
     })},
    {"accessibility with one member", Which::Accessibility, R"({"isLargeTextOn":true})", true,
     Expect<AccessibilityData>([](const AccessibilityData& a) {
         EXPECT_FALSE(a.isColourMarksOn);
         EXPECT_TRUE(a.isLargeTextOn);
     })},
    {"accessibility not an object", Which::Accessibility, "[true]", false, {}},
};

// The ASSERT leaves the whole test at the first row whose readability is wrong, so later rows do
// not run then; the trace names the row at fault. The row of 100000 opening brackets must come
// back as an ordinary refusal, not exhaust the stack.
TEST(RecordReaders, MembersFollowTheStorageRules) {
    for (const auto& c : kRuleCases) {
        SCOPED_TRACE(c.name);
        switch (c.which) {
            case Which::Account: {
                const auto r = PlayerPrefsData::ReadPlayerPersonalDetails(c.text);
                ASSERT_EQ(r.has_value(), c.readable);
                // The check needs a record to look at, and calling an empty `std::function` would
                // throw, so both are tested first.
                if (r && c.check) c.check(&*r);
                break;
            }
            case Which::Progress: {
                const auto r = PlayerPrefsData::ReadPlayerProgressData(c.text);
                ASSERT_EQ(r.has_value(), c.readable);
                if (r && c.check) c.check(&*r);
                break;
            }
            case Which::Match: {
                const auto r = PlayerPrefsData::ReadMatchDetails(c.text);
                ASSERT_EQ(r.has_value(), c.readable);
                if (r && c.check) c.check(&*r);
                break;
            }
            case Which::Settings: {
                const auto r = PlayerPrefsData::ReadSettingsData(c.text);
                ASSERT_EQ(r.has_value(), c.readable);
                if (r && c.check) c.check(&*r);
                break;
            }
            case Which::Accessibility: {
                const auto r = PlayerPrefsData::ReadAccessibilityData(c.text);
                ASSERT_EQ(r.has_value(), c.readable);
                if (r && c.check) c.check(&*r);
                break;
            }
        }
    }
}

class PlayerPrefsDataStore : public SessionStoreFixture {};

TEST_F(PlayerPrefsDataStore, FirstRunGivesDefaults) {
    const auto account = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->userName, "Guest");
    EXPECT_EQ(account->coins, "000");
    EXPECT_EQ(account->mainWallet, "000");
    const auto settings = PlayerPrefsData::GetSettingsData();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isMusicOn);
    EXPECT_TRUE(settings->isSfxOn);
    const auto match = PlayerPrefsData::GetMatchDetails();
    ASSERT_TRUE(match);
    EXPECT_EQ(match->numberOfPlayers, 2);
    ASSERT_TRUE(PlayerPrefsData::GetPlayerProgressData());
    // Reading the defaults must not write them: after all four reads the account key is still
    // absent.
    EXPECT_FALSE(PlayerPrefsData::HasKey(PrefsKey::PlayerPersonalDetails));
}

TEST_F(PlayerPrefsDataStore, RecordsSurviveARestart) {
    MatchDetails match;
    match.tableId = "table-5";
    match.entryAmount = "50";
    PlayerPrefsData::SaveMatchDetails(match);
    SettingsData settings{false, true};
    PlayerPrefsData::SaveSettingsData(settings);
    // Reopening destroys the store object and builds a new one on the same folder, so the values
    // below must come from what was written there, not from memory.
    ReopenStore();
    const auto readMatch = PlayerPrefsData::GetMatchDetails();
    ASSERT_TRUE(readMatch);
    EXPECT_EQ(readMatch->tableId, "table-5");
    // A paid match resumed after a restart still knows its fee (the result screen shows "-50").
    EXPECT_EQ(readMatch->entryAmount, "50");
    // `GetString` returns the stored text itself, which pins down the form on disk as well as the
    // values.
    EXPECT_EQ(PlayerPrefsData::GetString(PrefsKey::SettingsData), R"({"isMusicOn":false,"isSfxOn":true})");
}

TEST_F(PlayerPrefsDataStore, PasswordLivesOnlyInTheCredentialStore) {
    PlayerPersonalDetails account;
    account.userId = "9";
    account.password = "s3cret";
    PlayerPrefsData::SavePlayerPersonalDetails(account);
    const std::string stored = PlayerPrefsData::GetString(PrefsKey::PlayerPersonalDetails);
    // The member stays in the stored text with an empty value, so the record keeps its full shape.
    // The search for the password itself then covers the other members too.
    EXPECT_NE(stored.find(R"("password":"")"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    ReopenStore();
    const auto read = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(read);
    // After the restart the reader fills the password in again, so callers get a complete account
    // and need not know about the split.
    EXPECT_EQ(read->password, "s3cret");
    EXPECT_EQ(read->userId, "9");

    // A raw account text goes the same way.
    PlayerPrefsData::SaveData(PrefsKey::PlayerPersonalDetails, R"({"userId":"10","password":"other"})");
    EXPECT_EQ(PlayerPrefsData::GetString(PrefsKey::PlayerPersonalDetails).find("other"), std::string::npos);
    // The text saved here replaced the account, so its password must have replaced the earlier one
    // in the credential store as well.
    EXPECT_EQ(PlayerPrefsData::GetPlayerPersonalDetails()->password, "other");

    // An empty password forgets the stored one.
    account.password.clear();
    // Saving an empty password is thus not a neutral act: an account built without its password
    // and then saved loses the stored one.
    PlayerPrefsData::SavePlayerPersonalDetails(account);
    EXPECT_EQ(PlayerPrefsData::GetPlayerPersonalDetails()->password, "");
}

TEST_F(PlayerPrefsDataStore, DeleteAllForgetsEntriesAndPassword) {
    PlayerPersonalDetails account;
    account.userId = "9";
    account.password = "s3cret";
    PlayerPrefsData::SavePlayerPersonalDetails(account);
    PlayerPrefsData::SaveData(PrefsKey::AI_Data, "{}");
    // `SaveData` also takes a number, read back by `GetInt`. The key normally holds JSON text, but
    // here it serves as a plain slot.
    PlayerPrefsData::SaveData(PrefsKey::SettingsData, 3);
    EXPECT_EQ(PlayerPrefsData::GetInt(PrefsKey::SettingsData), 3);
    PlayerPrefsData::DeleteAll();
    EXPECT_FALSE(PlayerPrefsData::HasKey(PrefsKey::AI_Data));
    EXPECT_FALSE(PlayerPrefsData::HasKey(PrefsKey::PlayerPersonalDetails));
    // The next line goes through this pointer, so a missing credential store has to end the test
    // here instead of crashing it.
    ASSERT_NE(CredentialStore::instance, nullptr);
    EXPECT_FALSE(CredentialStore::instance->GetPassword());
    // The account is still readable after the wipe and is back to its defaults, as on a first run.
    const auto read = PlayerPrefsData::GetPlayerPersonalDetails();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->password, "");
    EXPECT_EQ(read->userId, "");
}

// This is a plain TEST, so no fixture opens a store. The first assertion guards that condition,
// since a store left open elsewhere would accept the save and make the test meaningless.
TEST(PlayerPrefsDataWithoutStore, SavesAreDroppedAndReadsGiveDefaults) {
    ASSERT_EQ(Preferences::instance, nullptr);
    PlayerPrefsData::SaveSettingsData(SettingsData{false, false});
    const auto settings = PlayerPrefsData::GetSettingsData();
    ASSERT_TRUE(settings);
    // The dropped save had both switches off, so a true value here can only be the default.
    EXPECT_TRUE(settings->isMusicOn);
    EXPECT_EQ(PlayerPrefsData::GetString(PrefsKey::AI_Data, "none"), "none");
}

}  // namespace
}  // namespace zentari
