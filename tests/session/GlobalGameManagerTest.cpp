/*
 * Drives a session through its whole life against a headless host: loading and wiping stored
 * records, saving changes, reporting progress, swapping scenes, prompting for sign-in and
 * following the app's lifecycle. Tests usually put raw text into the preferences, call Start, then
 * move the host's clock and read back the session, the store or the hooks. The order matters,
 * because records are loaded and the version marker is checked when the session is built. Calling
 * Start again on the same store stands for a restart of the program. Scenes come from a factory
 * that logs them, so their lifetimes can be counted.
 */
#include "session/GlobalGameManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/ProgressUpload.h"
#include "backend/WebServices.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/MainThreadQueue.h"
#include "platform/Reachability.h"
#include "platform/net/http/ScriptedHttpClient.h"
#include "session/PlayerPrefsData.h"
#include "session/Utility.h"
#include "session/SessionStoreFixture.h"
#include "support/CaseName.h"

namespace zentari {
namespace {

// Counts live scene instances and remembers what was asked for.
struct SceneLog {
    // Goes up and down with the scene objects, while created only grows. Comparing the two tells a
    // scene that was replaced from one that was never made.
    int alive = 0;
    std::vector<GameScenes> created;
};

// Does its counting in the constructor and destructor, so alive is right however the session lets
// go of a scene. It keeps a reference, so the log must outlive it.
class CountedScene : public SceneInstance {
public:
    explicit CountedScene(SceneLog& log) : log_(log) { ++log_.alive; }
    ~CountedScene() override { --log_.alive; }

private:
    SceneLog& log_;
};

class SessionTest : public SessionStoreFixture {
protected:
    // The factory captures the fixture and writes to its log, so a session made from these options
    // must not outlive the fixture.
    GlobalGameManager::Options MakeOptions(const std::string& version = "1.0.0") {
        GlobalGameManager::Options options;
        options.appVersion = version;
        options.sceneFactory = [this](GameScenes scene) {
            scenes.created.push_back(scene);
            return std::make_unique<CountedScene>(scenes);
        };
        return options;
    }
    void Start(const std::string& version = "1.0.0") {
        // The old session must be gone before the new one is built. Assigning straight away would
        // construct the new one first, leaving two alive at once, both tied to
        // GlobalGameManager::instance.
        session.reset();
        session = std::make_unique<GlobalGameManager>(MakeOptions(version));
    }
    void Advance(double seconds) { host.Advance(seconds); }

    HeadlessHost host;
    HeadlessDeviceServices device;
    SceneLog scenes;
    // Declared last so that it is destroyed first, while the scene log, device and host it works
    // with still exist.
    std::unique_ptr<GlobalGameManager> session;
};

// The marker is an entry whose key is the version itself, so storedVersion "1.0.0" with
// runningVersion "1.1.0" means that the running version finds no marker of its own.
struct FirstStartCase {
    const char* name;
    std::optional<std::string> storedVersion;  // marker left by an earlier run
    std::string runningVersion;
    bool wiped;
};

const FirstStartCase kFirstStartCases[] = {
    {"fresh install", std::nullopt, "1.0.0", true},
    {"new version", "1.0.0", "1.1.0", true},
    {"same version", "1.0.0", "1.0.0", false},
};

class FirstStartTest : public SessionTest, public ::testing::WithParamInterface<FirstStartCase> {};

// The four entries hold values that differ from the defaults, so a wipe and a plain load cannot be
// confused: coins are "12" when kept and "000" when wiped. AI_Data is not one of the session's
// four records, so its loss shows that the wipe reaches the whole store.
TEST_P(FirstStartTest, FirstStartAndNewVersionWipeEverythingAndWriteTheMarker) {
    const FirstStartCase& c = GetParam();
    if (c.storedVersion) prefs().SetString(*c.storedVersion, "true");
    prefs().SetString("AI_Data", "{\"learned\":1}");
    prefs().SetString("PlayerPersonalDetails", R"({"userId":"5","userName":"Asha","coins":"12"})");
    prefs().SetString("SettingsData", R"({"isMusicOn":false,"isSfxOn":true})");
    prefs().SetString("MatchDetails", R"({"numberOfPlayers":4,"userChoosenColor":2})");

    Start(c.runningVersion);
    EXPECT_EQ(prefs().GetString(c.runningVersion), "true");
    EXPECT_EQ(prefs().HasKey("AI_Data"), !c.wiped);
    const auto& account = session->GetPlayerPersonalDetails();
    const auto& match = session->GetMatchDetails();
    if (c.wiped) {
        EXPECT_EQ(account.userName, "Guest");
        EXPECT_EQ(account.coins, "000");
        EXPECT_EQ(match.numberOfPlayers, 2);
        EXPECT_EQ(match.userChoosenColor, BoardColors::BLUE);
        EXPECT_TRUE(session->GetSettingsData().isMusicOn);
        EXPECT_TRUE(session->GetSettingsData().isSfxOn);
        if (c.storedVersion) {
            // The wipe takes the earlier version's marker as well, so going back to that version
            // would count as a first start again.
            EXPECT_FALSE(prefs().HasKey(*c.storedVersion));
        }
    } else {
        EXPECT_EQ(account.userName, "Asha");
        EXPECT_EQ(account.coins, "12");
        EXPECT_EQ(match.numberOfPlayers, 4);
        EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    }
    EXPECT_TRUE(session->IsGameJustOpened());
    EXPECT_EQ(GlobalGameManager::instance, session.get());
    // The global pointer must be cleared with the session, otherwise it would be left pointing at
    // a destroyed object.
    session.reset();
    EXPECT_EQ(GlobalGameManager::instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Versions, FirstStartTest, ::testing::ValuesIn(kFirstStartCases), CaseName());

struct UnreadableRecordCase {
    const char* name;
    const char* key;
    std::string stored;
};

// The cases cover two kinds of damage: text that is not JSON, and valid JSON of the wrong shape,
// such as "abc" for a number or three counters where sixteen are stored.
const UnreadableRecordCase kUnreadableRecordCases[] = {
    {"account not json", "PlayerPersonalDetails", R"({"userId":"5",)"},
    {"account text for a number", "PlayerPersonalDetails", R"({"userId":"5","loginType":"abc"})"},
    {"progress short counters", "PlayerProgressData", R"({"winMatches":[1,2,3]})"},
    {"match text for a number", "MatchDetails", R"({"tableId":"T","numberOfPlayers":"x"})"},
    {"settings not json", "SettingsData", "\x01\xFF garbage"},
};

class UnreadableRecordTest : public SessionTest, public ::testing::WithParamInterface<UnreadableRecordCase> {};

// Four good records are written first, then one of them is overwritten with the bad text. Each
// block below therefore checks either that the damaged record fell back to its defaults or that an
// intact one kept its own values.
TEST_P(UnreadableRecordTest, UnreadableRecordComesUpWithDefaultsAndIsSavedBackWhileOthersSurvive) {
    const std::string goodAccount = R"({"userId":"5","userName":"Asha","isMobileVerified":true})";
    const std::string goodProgress =
        R"({"profilePicture":"p.png","socialId":"","winMatches":[0,0,0,0,2,0,0,0,0,0,0,0,0,0,0,0]})";
    const std::string goodMatch = R"({"tableId":"T7"})";
    const std::string goodSettings = R"({"isMusicOn":false,"isSfxOn":false})";
    const UnreadableRecordCase& c = GetParam();
    // Without the marker this would be a first start, and the wipe would remove the records before
    // their recovery could be tested.
    prefs().SetString("1.0.0", "true");
    prefs().SetString("PlayerPersonalDetails", goodAccount);
    prefs().SetString("PlayerProgressData", goodProgress);
    prefs().SetString("MatchDetails", goodMatch);
    prefs().SetString("SettingsData", goodSettings);
    prefs().SetString(c.key, c.stored);

    Start();
    const std::string key = c.key;
    const auto& account = session->GetPlayerPersonalDetails();
    const auto& progress = session->GetPlayerProgressData();
    if (key == "PlayerPersonalDetails") {
        EXPECT_EQ(account.userId, "");
        EXPECT_EQ(account.userName, "Guest");
        // The unreadable text is replaced in the store too, so the next start finds a record it
        // can read.
        EXPECT_EQ(prefs().GetString(c.key), PlayerPrefsData::ToJsonText(PlayerPersonalDetails{}));
    } else {
        EXPECT_EQ(account.userName, "Asha");
        EXPECT_TRUE(account.isMobileVerified);
    }
    if (key == "PlayerProgressData") {
        EXPECT_EQ(progress.profilePicture, "user");
        EXPECT_EQ(prefs().GetString(c.key), PlayerPrefsData::ToJsonText(PlayerProgressData{}));
    } else {
        // ClassicWin in online mode is position 4 of winMatches, counted from 0, which is where
        // goodProgress holds its 2.
        EXPECT_EQ(progress.Count(GameMode::ONLINE, MatchCounters::ClassicWin), 2);
    }
    if (key == "MatchDetails") {
        EXPECT_EQ(session->GetMatchDetails().tableId, "");
        EXPECT_EQ(prefs().GetString(c.key), PlayerPrefsData::ToJsonText(MatchDetails{}));
    } else {
        EXPECT_EQ(session->GetMatchDetails().tableId, "T7");
    }
    if (key == "SettingsData") {
        EXPECT_TRUE(session->GetSettingsData().isMusicOn);
        EXPECT_EQ(prefs().GetString(c.key), PlayerPrefsData::ToJsonText(SettingsData{}));
    } else {
        EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, UnreadableRecordTest, ::testing::ValuesIn(kUnreadableRecordCases), CaseName());

// Marks the difference from an unreadable record: an absent one also yields defaults, but nothing
// is written until something sets it.
TEST_F(SessionTest, MissingEntriesGiveDefaultsWithoutSaving) {
    prefs().SetString("1.0.0", "true");
    Start();
    EXPECT_FALSE(prefs().HasKey("PlayerPersonalDetails"));
    EXPECT_FALSE(prefs().HasKey("MatchDetails"));
}

TEST_F(SessionTest, ProgressReportSendsTheBodyAndStoresTheSameText) {
    Reachability reachability;
    reachability.SetOverride(true);
    ScriptedHttpClient http;
    WebServices web(&http);
    Start();
    ProgressUpload upload;  // the program's sender of the stored report
    PlayerPersonalDetails account;
    account.userId = "42";
    session->SetPlayerPersonalDetails(account);
    auto& progress = session->GetPlayerProgressData();
    // These land at positions 4 and 6 of the sixteen counters, which gives the 1 and the 2 in the
    // expected text below.
    progress.Count(GameMode::ONLINE, MatchCounters::ClassicWin) = 1;
    progress.Count(GameMode::ONLINE, MatchCounters::ClassicLose) = 2;

    // With nullopt the live record is saved as it stands, including the counts changed through the
    // reference above. The false asks for a save without a report, and draining the queue gives a
    // report posted by mistake the chance to appear.
    session->SetPlayerProgressData(std::nullopt, false);
    MainThreadQueue::Drain();
    EXPECT_TRUE(http.sent().empty());
    const std::string inner =
        R"({"profilePicture":"user","socialId":"","winMatches":[0,0,0,0,1,0,2,0,0,0,0,0,0,0,0,0]})";
    EXPECT_EQ(prefs().GetString("PlayerProgressData"), inner);

    session->SetPlayerProgressData(std::nullopt, true);
    Advance(0.1);
    ASSERT_EQ(http.sent().size(), 1u);
    // The progress travels as a string inside the JSON body, not as a nested object, hence the
    // escaped quotes. Unescaped, it is the same text that is stored.
    EXPECT_EQ(http.sent()[0].request.body,
              R"({"userId":"42","playerProgress":"{\"profilePicture\":\"user\",\"socialId\":\"\",)"
              R"(\"winMatches\":[0,0,0,0,1,0,2,0,0,0,0,0,0,0,0,0]}"})");
    EXPECT_EQ(prefs().GetString("PlayerProgressData"), inner);

    PlayerProgressData replaced;
    replaced.profilePicture = "pic";
    session->SetPlayerProgressData(replaced, false);
    EXPECT_EQ(session->GetPlayerProgressData().profilePicture, "pic");
    // The session belongs to the fixture and would outlive the local client, web services and
    // uploader, so it is ended while they still exist.
    session.reset();
}

// A prompt needs both the main menu scene and an installed message hook; with either missing, the
// answer is just false. The user id is looked at before the verified flag: an empty id asks for a
// login, and onlyOTPLogin then picks between OTP_Login and Registration.
TEST_F(SessionTest, CheckUserVerificationPromptsOnlyInTheMainMenu) {
    struct Case {
        const char* name;
        std::string userId;
        bool verified;
        bool inMainMenu;
        bool menuPresent;
        bool onlyOTPLogin;
        bool result;
        std::string message;       // "" = no prompt
        std::string yesText;
        std::string subScreenOnYes;
    };
    const Case cases[] = {
        {"verified", "7", true, true, true, true, true, "", "", ""},
        {"unverified", "7", false, true, true, true, false, "Please verify your mobile number to continue", "Verify",
         "OTP_Verification"},
        {"signed out, otp only", "", false, true, true, true, false, "Please login to continue.", "Login", "OTP_Login"},
        {"signed out, password", "", false, true, true, false, false, "Please login to continue.", "Login",
         "Registration"},
        {"signed out in a match", "", false, false, true, true, false, "", "", ""},
        {"unverified without a menu", "7", false, true, false, true, false, "", "", ""},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string shown, yesText, noText, opened;
        SessionHooks::Action yes, no;
        // Clears the last round's hooks, which refer to locals that have since ended, and gives
        // the cases without a menu a session with no hooks at all.
        session->hooks = {};
        if (c.menuPresent) {
            session->hooks.showMessage = [&](const std::string& message, SessionHooks::Action y, SessionHooks::Action n,
                                             const std::string& yt, const std::string& nt) {
                shown = message;
                yes = std::move(y);
                no = std::move(n);
                yesText = yt;
                noText = nt;
            };
            session->hooks.showRegistrionSubScreen = [&](std::string_view screen) { opened = screen; };
        }
        session->SetUserId(c.userId);
        session->GetPlayerPersonalDetails().isMobileVerified = c.verified;
        session->onlyOTPLogin = c.onlyOTPLogin;
        // The scene name changes within the call, so the check below sees it without a frame being
        // run.
        session->LoadScene(c.inMainMenu ? GameScenes::MainMenu : GameScenes::InGame);

        EXPECT_EQ(session->CheckUserVerification(), c.result);
        EXPECT_EQ(shown, c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(yesText, c.yesText);
            EXPECT_EQ(noText, "Cancel");
            // Cancel goes first, while opened is still empty, to show that it opens nothing. After
            // yes() that could no longer be told.
            no();
            EXPECT_EQ(opened, "");
            yes();
            EXPECT_EQ(opened, c.subScreenOnYes);
        }
    }
}

TEST_F(SessionTest, LogOutClearsTheSessionButKeepsVerificationAndTheVersionMarker) {
    Start();
    int facebookSignOuts = 0, pictureRefreshes = 0;
    session->hooks.facebookLogOut = [&] { ++facebookSignOuts; };
    session->hooks.updateProfilePic = [&] { ++pictureRefreshes; };
    PlayerPersonalDetails account;
    account.userId = "9";
    account.userName = "Ravi";
    account.password = "pw";
    account.coins = "55";
    account.isMobileVerified = true;
    account.isKycApproved = true;
    account.loginType = LoginType::facebook;
    session->SetPlayerPersonalDetails(account);
    session->GetPlayerProgressData().Count(GameMode::ONLINE, MatchCounters::QuickWin) = 3;
    session->GetPlayerProgressData().profilePicture = "mine";
    session->userProfileSprite = SpriteHandle::Resource("other");
    // Log-out has to reset the account in place. Code that holds a reference from
    // GetPlayerPersonalDetails keeps seeing the current account, which the address check below
    // confirms.
    const PlayerPersonalDetails* live = &session->GetPlayerPersonalDetails();

    session->LogOut();
    const auto& after = session->GetPlayerPersonalDetails();
    EXPECT_EQ(&after, live);
    EXPECT_EQ(after.userId, "");
    EXPECT_EQ(after.userName, "Guest");
    EXPECT_EQ(after.password, "");
    EXPECT_EQ(after.coins, "000");
    EXPECT_FALSE(after.isKycApproved);
    // The verified flag and the login type are the two values set above that survive; id, name,
    // password, coins and KYC approval return to their defaults.
    EXPECT_TRUE(after.isMobileVerified);
    EXPECT_EQ(after.loginType, LoginType::facebook);
    EXPECT_EQ(session->GetPlayerProgressData().Count(GameMode::ONLINE, MatchCounters::QuickWin), 0);
    EXPECT_EQ(session->GetPlayerProgressData().profilePicture, "user");
    EXPECT_EQ(session->userProfileSprite.resourcePath, "user_icon/user");
    EXPECT_EQ(facebookSignOuts, 1);
    EXPECT_EQ(pictureRefreshes, 1);
    // Log-out clears the account entry and the password held by the credential store, but must
    // spare this marker. Without it the next start would count as a first one and wipe whatever
    // account had signed in since.
    EXPECT_EQ(prefs().GetString("1.0.0"), "true");
    EXPECT_FALSE(prefs().HasKey("PlayerPersonalDetails"));
    EXPECT_FALSE(prefs().Credentials().GetPassword());

    // Signing in again after the log-out survives a restart of the same version.
    PlayerPersonalDetails again;
    again.userId = "10";
    again.userName = "Asha";
    again.password = "secret";
    session->SetPlayerPersonalDetails(again);
    prefs().SetString("AI_Data", "{}");
    // Same version and marker still present, so nothing is wiped: the new account, its password
    // and the unrelated AI_Data all come back.
    Start();
    EXPECT_EQ(session->GetPlayerPersonalDetails().userId, "10");
    EXPECT_EQ(session->GetPlayerPersonalDetails().userName, "Asha");
    EXPECT_EQ(session->GetPlayerPersonalDetails().password, "secret");
    EXPECT_TRUE(prefs().HasKey("AI_Data"));

    // A new version's first start still wipes.
    Start("1.1.0");
    EXPECT_EQ(session->GetPlayerPersonalDetails().userId, "");
    EXPECT_FALSE(prefs().HasKey("AI_Data"));
    EXPECT_EQ(prefs().GetString("1.1.0"), "true");
}

TEST_F(SessionTest, ReplacedSceneLivesOneSecondBesideTheNewOne) {
    Start();
    // Building the session creates no scene; the main menu appears with the first frame.
    EXPECT_EQ(scenes.alive, 0);
    host.StepFrame();  // first frame: the main menu
    ASSERT_EQ(scenes.created, std::vector<GameScenes>{GameScenes::MainMenu});
    EXPECT_EQ(scenes.alive, 1);
    EXPECT_EQ(session->GetSceneName(), GameScenes::MainMenu);

    session->LoadScene(GameScenes::InGame);
    EXPECT_EQ(session->GetSceneName(), GameScenes::InGame);
    EXPECT_EQ(scenes.alive, 2);
    // The one-second overlap is bracketed: at 0.95 s both scenes are alive, at 1.05 s only the new
    // one is.
    Advance(0.95);
    EXPECT_EQ(scenes.alive, 2);
    Advance(0.1);
    EXPECT_EQ(scenes.alive, 1);
    EXPECT_EQ(session->DyingSceneCount(), 0u);

    // Two quick switches: each replaced scene keeps its own second.
    session->LoadScene(GameScenes::MainMenu);
    Advance(0.5);
    session->LoadScene(GameScenes::InGame);
    // Three are alive: the current scene and two on their way out. After another 0.55 s the first
    // has had 1.05 s and is gone, while the second, at 0.55 s, stays until the next step takes it
    // to 1.05 s.
    EXPECT_EQ(scenes.alive, 3);
    Advance(0.55);
    EXPECT_EQ(scenes.alive, 2);
    Advance(0.5);
    EXPECT_EQ(scenes.alive, 1);

    // A session that ends first takes its scenes with it.
    session->LoadScene(GameScenes::MainMenu);
    session.reset();
    EXPECT_EQ(scenes.alive, 0);
    // Runs past the moment when the last replaced scene would have been removed, so a timer still
    // acting for the ended session would be noticed.
    Advance(1.5);
}

TEST_F(SessionTest, FirstFrameRunsOnceAndResetsTheSwitches) {
    Start();
    // The switches are turned off after Start, so finding them on again proves that the first
    // frame sets them, not the constructor.
    session->onlyOTPLogin = false;
    session->enableBankTransfer = false;
    session->EnableUPITransfer = false;
    EXPECT_FALSE(device.keepScreenOn);
    host.StepFrame();
    EXPECT_TRUE(device.keepScreenOn);
    EXPECT_TRUE(session->onlyOTPLogin);
    EXPECT_TRUE(session->enableBankTransfer);
    EXPECT_TRUE(session->EnableUPITransfer);
    // A direct second call must not load the main menu again, so the scene count stays at one.
    session->OnFirstFrame();
    Advance(0.5);
    EXPECT_EQ(scenes.created.size(), 1u);
}

// Built without options, so the version comes from the device and the screen size from the host.
// The size must be set before the session exists, as the camera is sized from it.
TEST_F(SessionTest, VersionAndScreenComeFromTheHostByDefault) {
    host.SetScreenSize(1080, 1920);
    session = std::make_unique<GlobalGameManager>();
    EXPECT_EQ(session->AppVersion(), device.AppVersion());
    EXPECT_EQ(prefs().GetString(device.AppVersion()), "true");
    EXPECT_NEAR(session->CameraOrthographicSize(), 5.926f, 1e-3);
}

TEST_F(SessionTest, CameraIsSizedForTheScreen) {
    struct Case {
        float configured, width, height, expected;
    };
    // The expected values fit configured * height / width / 1.5: 5 * 1920 / 1080 / 1.5 = 5.926,
    // and 5 * 1080 / 1920 / 1.5 = 1.875. A screen of 0 by 0 has no ratio and keeps the configured
    // 5.
    const Case cases[] = {{5.0f, 1080, 1920, 5.926f}, {5.0f, 1920, 1080, 1.875f}, {5.0f, 0, 0, 5.0f}};
    for (const auto& c : cases) {
        auto options = MakeOptions();
        options.cameraOrthographicSize = c.configured;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        session.reset();
        session = std::make_unique<GlobalGameManager>(options);
        EXPECT_NEAR(session->CameraOrthographicSize(), c.expected, 1e-3);
    }
}

TEST_F(SessionTest, ForegroundResumesTheMatchLinkAndQuitStopsTheMatch) {
    Start();
    int resumed = 0, stopped = 0;
    // The hooks are empty at this point, so the session has to check for one before calling it;
    // calling an empty std::function throws.
    session->OnApplicationForeground();  // no link: nothing happens
    session->hooks.onResumeGame = [&] { ++resumed; };
    session->hooks.stopGame = [&] { ++stopped; };
    session->OnApplicationBackground();
    EXPECT_EQ(resumed, 0);
    // The same events now arrive through the device, which shows that the session listens to it.
    // Going to the background resumes nothing; only the return does.
    device.NotifyBackground();
    EXPECT_EQ(resumed, 0);
    device.NotifyForeground();
    EXPECT_EQ(resumed, 1);
    session->OnApplicationQuit();
    EXPECT_EQ(stopped, 1);
}

TEST_F(SessionTest, SettersSaveAtOnce) {
    Start();
    session->SetSettingsData(SettingsData{false, true});
    MatchDetails match;
    match.tableId = "T1";
    session->SetMatchDetails(match);
    session->GetMatchDetails().roomId = "R1";
    // Hands the live record back to its own setter, the way to save a change made through the
    // getter's reference. The setter must therefore cope with an argument that is its own member.
    session->SetMatchDetails(session->GetMatchDetails());
    // Reopening the store before the restart means the values checked below come from what was
    // saved, not from the old session's memory.
    ReopenStore();
    Start();
    EXPECT_FALSE(session->GetSettingsData().isMusicOn);
    EXPECT_EQ(session->GetMatchDetails().tableId, "T1");
    EXPECT_EQ(session->GetMatchDetails().roomId, "R1");
}

}  // namespace
}  // namespace zentari

namespace zentari {
namespace {

// The id starts with the prefix and the user id: "A" and "12345" fill positions 0 to 5, and at
// least positions 6 and 7 are digits. With a length of 14, eight characters follow the user part.
TEST_F(SessionTest, OrderIdUsesTheSignedInUser) {
    Start();
    session->SetUserId("12345");
    for (const char* prefix : {"A", "B"}) {
        const std::string id = Utility::GetOrderId(prefix, 14);
        ASSERT_EQ(id.size(), 14u) << id;
        EXPECT_EQ(id.substr(0, 6), std::string(prefix) + "12345");
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[6])) && std::isdigit(static_cast<unsigned char>(id[7])));
        EXPECT_EQ(id.find('w'), std::string::npos);
    }
    // Without a session there is no user id to include, yet the id must still come out at the full
    // 14 characters.
    session.reset();
    EXPECT_EQ(Utility::GetOrderId("A", 14).size(), 14u);
}

}  // namespace
}  // namespace zentari
