/*
 * Holds the player's session: account, progress, settings and match records, the live scene and
 * the hooks through which screens are reached. Construction wipes local data on a version's first
 * start, restores the records, then leaves the first scene to the frame loop. The setters update
 * the copy in memory and write it to preferences, except SetUserId, which changes memory only.
 * Scene changes go through LoadScene, which keeps the replaced scene alive for a short while.
 */
#include "session/GlobalGameManager.h"

#include <algorithm>

#include "platform/Device.h"
#include "platform/Facebook.h"
#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/TextFit.h"
#include "session/PlayerPrefsData.h"
#include "session/PrefsKey.h"
#include "session/ProgressData.h"

namespace zentari {
namespace {

constexpr std::string_view kTag = "session";

// The configured version wins, then the device's, then the one built in. The result also serves as
// a preference key, so a different answer here counts as a new version.
std::string ResolveVersion(const std::string& configured) {
    if (!configured.empty()) return configured;
    if (DeviceServices::instance) {
        std::string version = DeviceServices::instance->AppVersion();
        if (!version.empty()) return version;
    }
    return ZENTARI_APP_VERSION;
}

}  // namespace

GlobalGameManager* GlobalGameManager::instance = nullptr;

namespace {
GlobalGameManager::Options OptionsFromHost() {
    GlobalGameManager::Options options;
    if (Host::instance) {
        const Vec2 size = Host::instance->ScreenSize();
        options.screenWidth = size.x;
        options.screenHeight = size.y;
    }
    return options;
}
}  // namespace

GlobalGameManager::GlobalGameManager() : GlobalGameManager(OptionsFromHost()) {}

GlobalGameManager::GlobalGameManager(Options options)
    : playstorelink(GameConstant::INITIAL_PLAYSTORE_LINK()),
      websitedownloadlink(GameConstant::INITIAL_WEBSITE_DOWNLOAD_LINK()),
      youtubewithdrawlink(GameConstant::INITIAL_YOUTUBE_WITHDRAW_LINK()),
      whatsappsupportlink(GameConstant::INITIAL_WHATSAPP_SUPPORT_LINK()),
      sceneFactory_(std::move(options.sceneFactory)),
      appVersion_(ResolveVersion(options.appVersion)) {
    // Must run before RestoreRecords, or the records of the earlier version would be loaded into
    // memory before being cleared. It needs appVersion_, which the initialiser list has set by
    // now.
    WipeOnNewVersion();
    if (instance && instance != this) LogWarning(kTag, "a second session object replaces the first");
    instance = this;
    RestoreRecords();
    SizeCamera(options);
    isLoadingFirstTime = true;

    if (DeviceServices::instance) {
        foregroundListener_ = DeviceServices::instance->AddForegroundListener([this] { OnApplicationForeground(); });
    }
    // Run from the loop and not from here, so the first scene is not built while this object is
    // still being constructed.
    if (FrameLoop::instance) Invoke([this] { OnFirstFrame(); }, 0);
}

GlobalGameManager::~GlobalGameManager() {
    ReleaseFromLoop();
    // Zero means that no listener was registered.
    if (foregroundListener_ != 0 && DeviceServices::instance) {
        DeviceServices::instance->RemoveListener(foregroundListener_);
    }
    // A session that a newer one has replaced must leave the newer one's pointer and text scale
    // alone.
    if (instance == this) {
        instance = nullptr;
        SetTextScale(1.0f);
    }
}

void GlobalGameManager::WipeOnNewVersion() {
    // A fresh install and every new version start from empty local data.
    if (Preferences::instance && Preferences::instance->HasKey(appVersion_)) return;
    LogInfo(kTag, "first start of version ", appVersion_, ": clearing local data");
    LogOut();  // writes the marker again
}

// A record that cannot be had is replaced by its defaults, which are saved at once, so memory and
// storage agree afterwards.
void GlobalGameManager::RestoreRecords() {
    // Each read stands alone: one unreadable record never costs the others.
    if (auto record = PlayerPrefsData::GetPlayerPersonalDetails()) {
        playerPersonalDetails = std::move(*record);
    } else {
        playerPersonalDetails = PlayerPersonalDetails{};
        PlayerPrefsData::SavePlayerPersonalDetails(playerPersonalDetails);
    }
    if (auto record = PlayerPrefsData::GetPlayerProgressData("")) {
        playerProgressData = std::move(*record);
    } else {
        playerProgressData = PlayerProgressData{};
        PlayerPrefsData::SavePlayerProgressData(playerProgressData);
    }
    if (auto record = PlayerPrefsData::GetSettingsData()) {
        settingsData = *record;
    } else {
        settingsData = SettingsData{};
        PlayerPrefsData::SaveSettingsData(settingsData);
    }
    if (auto record = PlayerPrefsData::GetAccessibilityData()) {
        accessibilityData_ = *record;
    } else {
        accessibilityData_ = AccessibilityData{};
        PlayerPrefsData::SaveAccessibilityData(accessibilityData_);
    }
    // The scale belongs to the text code, not to this object, so the restored switch has to be
    // passed on here.
    SetTextScale(accessibilityData_.isLargeTextOn ? LARGE_TEXT_SCALE : 1.0f);
    if (auto record = PlayerPrefsData::GetMatchDetails()) {
        matchDetails = std::move(*record);
    } else {
        matchDetails = MatchDetails{};
        PlayerPrefsData::SaveMatchDetails(matchDetails);
    }
}

void GlobalGameManager::SizeCamera(const Options& options) {
    cameraOrthographicSize_ = options.cameraOrthographicSize;
    if (options.screenWidth > 0 && options.screenHeight > 0) {
        // Scales the size by how tall the screen is relative to 3:2, which keeps the visible width
        // the same on every portrait shape. At 1000 by 1500 the configured size is unchanged; at
        // 1000 by 2000 it becomes 2 / 1.5, about 1.33 times as large. Without a known screen size
        // the configured value stands.
        cameraOrthographicSize_ = options.cameraOrthographicSize / 1.5f *
                                  (static_cast<float>(options.screenHeight) / static_cast<float>(options.screenWidth));
    }
}

void GlobalGameManager::OnFirstFrame() {
    // Later calls do nothing, so the main menu is not loaded a second time over a running scene.
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    LoadScene(GameScenes::MainMenu);
    if (DeviceServices::instance) DeviceServices::instance->SetKeepScreenOn(true);
    EnableUPITransfer = true;
    onlyOTPLogin = true;
    enableBankTransfer = true;
}

void GlobalGameManager::SetUserId(const std::string& userId) { playerPersonalDetails.userId = userId; }

// True only for a signed-in account with a verified mobile number. Otherwise the answer is false
// at once, even when a prompt is shown: the caller does not wait for the player's choice and has
// to ask again later.
bool GlobalGameManager::CheckUserVerification() {
    const bool signedIn = !playerPersonalDetails.userId.empty();
    if (signedIn && playerPersonalDetails.isMobileVerified) return true;
    // Prompts only where the main menu can show them.
    if (currentScene != GameScenes::MainMenu || !hooks.showMessage) return false;
    auto openSubScreen = [this](std::string_view screen) {
        // The view is captured by value and outlives this call only because each caller passes a
        // string literal. The hook is tested when the button is pressed, since it may have changed
        // by then.
        return [this, screen] {
            if (hooks.showRegistrionSubScreen) hooks.showRegistrionSubScreen(screen);
        };
    };
    if (signedIn) {
        hooks.showMessage(std::string(VERIFY_MOBILE_MESSAGE), openSubScreen("OTP_Verification"), [] {}, "Verify",
                          "Cancel");
    } else {
        hooks.showMessage(std::string(LOGIN_MESSAGE), openSubScreen(onlyOTPLogin ? "OTP_Login" : "Registration"),
                          [] {}, "Login", "Cancel");
    }
    return false;
}

void GlobalGameManager::SetMatchDetails(const MatchDetails& details) {
    // Callers may edit the public record in place and pass it back; the copy is then skipped but
    // the save still happens.
    if (&details != &matchDetails) matchDetails = details;
    PlayerPrefsData::SaveMatchDetails(matchDetails);
}

void GlobalGameManager::SetPlayerPersonalDetails(const PlayerPersonalDetails& details) {
    if (&details != &playerPersonalDetails) playerPersonalDetails = details;
    PlayerPrefsData::SavePlayerPersonalDetails(playerPersonalDetails);
}

// Without data the current record is saved as it stands, which suits callers that changed it
// directly. The text is made once, so the stored progress and the upload are identical.
void GlobalGameManager::SetPlayerProgressData(const std::optional<PlayerProgressData>& data, bool isReflectToServer) {
    if (data) playerProgressData = *data;
    const std::string progressText = PlayerPrefsData::ToJsonText(playerProgressData);
    PlayerPrefsData::SaveData(PrefsKey::PlayerProgressData, progressText);
    if (isReflectToServer) {
        // Stored before it is sent: a failed or lost upload is sent again, never forgotten.
        PlayerPrefsData::SaveData(PrefsKey::PendingProgressUpload,
                                  ToJson(ProgressData{playerPersonalDetails.userId, progressText}));
        if (hooks.sendProgressReport) hooks.sendProgressReport();
    }
}

bool GlobalGameManager::HasPendingProgressUpload() const {
    // An empty text stands for no pending upload.
    return !PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload).empty();
}

void GlobalGameManager::SetSettingsData(const SettingsData& data) {
    settingsData = data;
    PlayerPrefsData::SaveSettingsData(settingsData);
}

void GlobalGameManager::SetAccessibilityData(const AccessibilityData& data) {
    accessibilityData_ = data;
    PlayerPrefsData::SaveAccessibilityData(accessibilityData_);
    // Set before the hook runs, so screens that lay themselves out again in it already measure
    // with the new scale.
    SetTextScale(accessibilityData_.isLargeTextOn ? LARGE_TEXT_SCALE : 1.0f);
    if (hooks.accessibilityChanged) hooks.accessibilityChanged();
}

// Despite its name, previousScene owns the scene now showing; it becomes the replaced one only
// when the next call arrives here.
void GlobalGameManager::LoadScene(GameScenes scene) {
    if (previousScene) {
        // The address is taken before the move empties previousScene. The timer uses it to find
        // its own scene, so several quick switches each destroy the right one.
        SceneInstance* dying = previousScene.get();
        dyingScenes_.push_back(std::move(previousScene));
        // Garbage collection has no counterpart here; only the delayed destruction remains.
        if (FrameLoop::instance) {
            Invoke([this, dying] { DestroyDyingScene(dying); }, GameConstant::SCENE_DESTROY_DELAY);
        } else {
            // With no loop to run a timer, the old scene goes before the new one is created.
            DestroyDyingScene(dying);
        }
    }
    if (sceneFactory_) {
        previousScene = sceneFactory_(scene);
        if (!previousScene) LogError(kTag, "scene ", static_cast<int>(scene), " could not be created");
    } else {
        LogWarning(kTag, "no scene factory installed; scene ", static_cast<int>(scene), " not created");
    }
    // Changed last, so code run by the factory still sees the scene being left.
    currentScene = scene;
}

void GlobalGameManager::DestroyDyingScene(SceneInstance* scene) {
    const auto it = std::find_if(dyingScenes_.begin(), dyingScenes_.end(),
                                 [scene](const std::unique_ptr<SceneInstance>& s) { return s.get() == scene; });
    // The address is only compared, not followed, so a scene already gone is harmless here.
    if (it == dyingScenes_.end()) return;
    // Taken out of the list first, so a scene whose teardown switches scenes finds a sound list.
    std::unique_ptr<SceneInstance> doomed = std::move(*it);
    dyingScenes_.erase(it);
    doomed.reset();
}

// Resets the account in memory first, then signs out of Facebook and refreshes the picture, and
// clears storage last. It also runs from the constructor, before instance is set, so nothing here
// may rely on that pointer.
void GlobalGameManager::LogOut() {
    auto& account = playerPersonalDetails;
    account.userId.clear();
    account.emailId.clear();
    account.mobileNo.clear();
    account.password.clear();
    account.referralCode.clear();
    account.socialId.clear();
    account.userName = "Guest";
    account.coins = account.bonus = account.winWallet = account.mainWallet = "000";
    account.isKycApproved = false;
    // isMobileVerified and loginType stay until the next sign-in replaces the record.

    playerProgressData.winMatches = WinMatches{};
    playerProgressData.socialId.clear();
    playerProgressData.profilePicture = "user";

    // An installed hook takes over the Facebook sign-out entirely; the kit is used directly only
    // without one.
    if (hooks.facebookLogOut) {
        hooks.facebookLogOut();
    } else if (FacebookKit::instance && FacebookKit::instance->IsLoggedIn()) {
        FacebookKit::instance->LogOut();
    }

    // Replaced before the hook, so a screen that redraws in it picks up the default picture.
    userProfileSprite = SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE));
    if (hooks.updateProfilePic) hooks.updateProfilePic();

    // Has to come before the marker is written, or the marker would be erased with the rest and
    // the next start would wipe again.
    PlayerPrefsData::DeleteAll();
    // This version has run: only a new version's first start wipes again, never the start after
    // a log-out and a fresh sign-in.
    if (Preferences::instance) Preferences::instance->SetString(appVersion_, "true");
}

void GlobalGameManager::OnApplicationForeground() {
    if (hooks.onResumeGame) hooks.onResumeGame();
}

void GlobalGameManager::OnApplicationQuit() {
    // The match is stopped before the save, so changes made while stopping are included.
    if (hooks.stopGame) hooks.stopGame();
    PlayerPrefsData::SaveAll();
}

}  // namespace zentari
