#include "session/GlobalGameManager.h"

#include <algorithm>

#include "backend/ServerAnswer.h"
#include "backend/WebServices.h"
#include "device/AnalyticsIntegration.h"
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
    WipeOnNewVersion();
    if (instance && instance != this) LogWarning(kTag, "a second session object replaces the first");
    instance = this;
    RestoreRecords();
    SizeCamera(options);
    analytics_ = std::make_unique<AnalyticsIntegration>();
    isLoadingFirstTime = true;

    if (DeviceServices::instance) {
        foregroundListener_ = DeviceServices::instance->AddForegroundListener([this] { OnApplicationForeground(); });
    }
    if (FrameLoop::instance) Invoke([this] { OnFirstFrame(); }, 0);
}

GlobalGameManager::~GlobalGameManager() {
    ReleaseFromLoop();
    if (foregroundListener_ != 0 && DeviceServices::instance) {
        DeviceServices::instance->RemoveListener(foregroundListener_);
    }
    if (instance == this) {
        instance = nullptr;
        SetTextScale(1.0f);
    }
}

void GlobalGameManager::WipeOnNewVersion() {
    // A fresh install and every new version start from empty local data.
    if (Preferences::instance && Preferences::instance->HasKey(appVersion_)) return;
    LogInfo(kTag, "first start of version ", appVersion_, ": clearing local data");
    LogOut();
    if (Preferences::instance) Preferences::instance->SetString(appVersion_, "true");
}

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
    // A folder from before the base was kept was in step with the server as far as we know.
    const std::string baseText = PlayerPrefsData::GetString(PrefsKey::ProgressServerBase);
    auto base = baseText.empty() ? std::nullopt : PlayerPrefsData::ReadPlayerProgressData(baseText);
    if (base) {
        progressBase_ = std::move(*base);
    } else {
        SaveProgressBase(playerProgressData);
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
        cameraOrthographicSize_ = options.cameraOrthographicSize / 1.5f *
                                  (static_cast<float>(options.screenHeight) / static_cast<float>(options.screenWidth));
    }
}

void GlobalGameManager::OnFirstFrame() {
    if (firstFrameDone_) return;
    firstFrameDone_ = true;
    LoadScene(GameScenes::MainMenu);
    if (DeviceServices::instance) DeviceServices::instance->SetKeepScreenOn(true);
    EnableUPITransfer = true;
    onlyOTPLogin = true;
    enableBankTransfer = true;
}

void GlobalGameManager::SetUserId(const std::string& userId) { playerPersonalDetails.userId = userId; }

bool GlobalGameManager::CheckUserVerification() {
    const bool signedIn = !playerPersonalDetails.userId.empty();
    if (signedIn && playerPersonalDetails.isMobileVerified) return true;
    // Prompts only where the main menu can show them.
    if (currentScene != GameScenes::MainMenu || !hooks.showMessage) return false;
    auto openSubScreen = [this](std::string_view screen) {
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
    if (&details != &matchDetails) matchDetails = details;
    PlayerPrefsData::SaveMatchDetails(matchDetails);
}

void GlobalGameManager::SetPlayerPersonalDetails(const PlayerPersonalDetails& details) {
    if (&details != &playerPersonalDetails) playerPersonalDetails = details;
    PlayerPrefsData::SavePlayerPersonalDetails(playerPersonalDetails);
}

void GlobalGameManager::SetPlayerProgressData(const std::optional<PlayerProgressData>& data, bool isReflectToServer) {
    if (data) playerProgressData = *data;
    const std::string progressText = PlayerPrefsData::ToJsonText(playerProgressData);
    PlayerPrefsData::SaveData(PrefsKey::PlayerProgressData, progressText);
    if (!isReflectToServer) return;
    if (!progressMerged_) {
        // Sent as it stands, this record would replace matches of the server's it never saw.
        LogInfo(kTag, "progress report waits until the server's record has been read");
        if (!playerPersonalDetails.userId.empty()) FetchPlayerProgress();
        return;
    }
    // Stored before it is sent: a failed or lost upload is sent again, never forgotten.
    PlayerPrefsData::SaveData(PrefsKey::PendingProgressUpload,
                              ToJson(ProgressData{playerPersonalDetails.userId, progressText}));
    SendPendingProgress();
}

namespace {
constexpr size_t MIN_PROGRESS_TEXT = 10;  // shorter progress texts are no record

// server + (local - base), counter by counter; never below zero.
WinMatches MergedCounts(const WinMatches& server, const WinMatches& local, const WinMatches& base) {
    WinMatches merged{};
    for (size_t m = 0; m < merged.size(); ++m)
        for (size_t c = 0; c < merged[m].size(); ++c)
            merged[m][c] = std::max(0, server[m][c] + std::max(0, local[m][c] - base[m][c]));
    return merged;
}
}  // namespace

void GlobalGameManager::SaveProgressBase(const PlayerProgressData& base) {
    progressBase_ = base;
    PlayerPrefsData::SaveData(PrefsKey::ProgressServerBase, PlayerPrefsData::ToJsonText(base));
}

bool GlobalGameManager::MergeServerProgress(const std::string& answer, const std::string& errorText) {
    if (!errorText.empty() || answer.empty()) return false;
    const ServerAnswer reply = ServerAnswer::Read(answer, false, "");
    const auto success = reply.json.is_object() ? reply.json.find("success") : reply.json.end();
    if (!reply.json.is_object() || success == reply.json.end() || JsonText(*success).find('1') == std::string::npos)
        return false;
    std::optional<PlayerProgressData> server;
    const auto progress = reply.result.is_object() ? reply.result.find("playerProgress") : reply.result.end();
    if (progress != reply.result.end()) {
        const std::string text = JsonText(*progress);
        if (text.size() > MIN_PROGRESS_TEXT) {
            server = PlayerPrefsData::GetPlayerProgressData(PlayerPrefsData::ServerProgressText(text));
            if (!server) {
                LogWarning(kTag, "the server's progress record is unreadable: local record kept");
                return false;
            }
        }
    }
    progressMerged_ = true;
    if (HasPendingProgressUpload()) {
        // That report was merged already and has matches the server has not acknowledged.
        LogInfo(kTag, "progress report still pending: the local record is kept over the server's");
        return true;
    }
    if (!server) {
        // The server has no record: every local match is one it has not seen.
        SaveProgressBase(PlayerProgressData{});
        return true;
    }
    PlayerProgressData merged = *server;
    merged.winMatches = MergedCounts(server->winMatches, playerProgressData.winMatches, progressBase_.winMatches);
    const bool unseen = merged.winMatches != server->winMatches;
    SaveProgressBase(*server);
    SetPlayerProgressData(merged, unseen);
    return true;
}

void GlobalGameManager::FetchPlayerProgress(std::function<void(bool)> done) {
    progressFetchRetry_.Cancel();
    if (!WebServices::instance || playerPersonalDetails.userId.empty()) {
        if (done) done(false);
        return;
    }
    if (progressFetchRunning_ && !done) return;
    progressFetchRunning_ = true;
    const std::string userId = playerPersonalDetails.userId;
    WebServices::instance->SendRequest(
        RequestType::GetplayerProgressData, ToJson(UserIdData{userId}), false, true,
        [userId, done = std::move(done)](RequestType, const std::string& answer, bool, const std::string& errorText) {
            GlobalGameManager* session = GlobalGameManager::instance;
            if (!session) return;
            session->progressFetchRunning_ = false;
            // A different account signed in meanwhile: this answer is not its record.
            const bool current = session->playerPersonalDetails.userId == userId;
            const bool merged = current && session->MergeServerProgress(answer, errorText);
            if (current && !merged) {
                LogWarning(kTag, "progress fetch failed (", errorText.empty() ? "unusable answer" : errorText, ")");
                session->RetryProgressFetch();
            }
            if (done) done(merged);
        });
}

void GlobalGameManager::RetryProgressFetch() {
    if (progressMerged_ || !FrameLoop::instance) return;
    progressFetchRetry_.Cancel();
    LogInfo(kTag, "the server's progress record is asked for again in ", PROGRESS_RETRY_DELAY, " s");
    progressFetchRetry_ = Invoke([this] { FetchPlayerProgress(); }, PROGRESS_RETRY_DELAY);
}

bool GlobalGameManager::HasPendingProgressUpload() const {
    return !PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload).empty();
}

void GlobalGameManager::SendPendingProgress() {
    progressRetry_.Cancel();
    const std::string body = PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload);
    if (body.empty()) return;
    if (!WebServices::instance) {
        LogWarning(kTag, "no request pipeline: progress report kept for later");
        return;
    }
    WebServices::instance->SendRequest(
        RequestType::UpdatePlayerProgressData, body, false, true,
        [body](RequestType, const std::string& answer, bool, const std::string& errorText) {
            if (GlobalGameManager::instance) GlobalGameManager::instance->OnProgressUploadAnswer(body, answer, errorText);
        });
}

void GlobalGameManager::OnProgressUploadAnswer(const std::string& sentBody, const std::string& answer,
                                               const std::string& errorText) {
    const ServerAnswer reply = ServerAnswer::Read(answer, false, errorText);
    if (errorText.empty() && reply.success) {
        // A newer report may have been stored meanwhile: only the one taken is done.
        if (PlayerPrefsData::GetString(PrefsKey::PendingProgressUpload) == sentBody) {
            PlayerPrefsData::SaveData(PrefsKey::PendingProgressUpload, std::string());
        }
        // What the server now holds is the base later local matches are counted from.
        ProgressData sent;
        if (!FromJson(std::string_view(sentBody), sent)) {
            if (auto record = PlayerPrefsData::ReadPlayerProgressData(sent.playerProgress)) SaveProgressBase(*record);
        }
        return;
    }
    LogWarning(kTag, "progress report not taken (", errorText.empty() ? reply.Reason() : errorText,
               "): sent again in ", PROGRESS_RETRY_DELAY, " s");
    if (FrameLoop::instance) progressRetry_ = Invoke([this] { SendPendingProgress(); }, PROGRESS_RETRY_DELAY);
}

void GlobalGameManager::SetSettingsData(const SettingsData& data) {
    settingsData = data;
    PlayerPrefsData::SaveSettingsData(settingsData);
}

void GlobalGameManager::SetAccessibilityData(const AccessibilityData& data) {
    accessibilityData_ = data;
    PlayerPrefsData::SaveAccessibilityData(accessibilityData_);
    SetTextScale(accessibilityData_.isLargeTextOn ? LARGE_TEXT_SCALE : 1.0f);
    if (hooks.accessibilityChanged) hooks.accessibilityChanged();
}

void GlobalGameManager::LoadScene(GameScenes scene) {
    if (previousScene) {
        SceneInstance* dying = previousScene.get();
        dyingScenes_.push_back(std::move(previousScene));
        // Garbage collection has no counterpart here; only the delayed destruction remains.
        if (FrameLoop::instance) {
            Invoke([this, dying] { DestroyDyingScene(dying); }, GameConstant::SCENE_DESTROY_DELAY);
        } else {
            DestroyDyingScene(dying);
        }
    }
    if (sceneFactory_) {
        previousScene = sceneFactory_(scene);
        if (!previousScene) LogError(kTag, "scene ", static_cast<int>(scene), " could not be created");
    } else {
        LogWarning(kTag, "no scene factory installed; scene ", static_cast<int>(scene), " not created");
    }
    currentScene = scene;
}

void GlobalGameManager::DestroyDyingScene(SceneInstance* scene) {
    const auto it = std::find_if(dyingScenes_.begin(), dyingScenes_.end(),
                                 [scene](const std::unique_ptr<SceneInstance>& s) { return s.get() == scene; });
    if (it == dyingScenes_.end()) return;
    // Taken out of the list first, so a scene whose teardown switches scenes finds a sound list.
    std::unique_ptr<SceneInstance> doomed = std::move(*it);
    dyingScenes_.erase(it);
    doomed.reset();
}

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
    progressBase_ = PlayerProgressData{};
    progressMerged_ = false;
    progressFetchRetry_.Cancel();

    if (hooks.facebookLogOut) {
        hooks.facebookLogOut();
    } else if (FacebookKit::instance && FacebookKit::instance->IsLoggedIn()) {
        FacebookKit::instance->LogOut();
    }

    userProfileSprite = SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE));
    if (hooks.updateProfilePic) hooks.updateProfilePic();

    PlayerPrefsData::DeleteAll();
}

void GlobalGameManager::OnApplicationForeground() {
    if (hooks.onResumeGame) hooks.onResumeGame();
}

void GlobalGameManager::OnApplicationQuit() {
    if (hooks.stopGame) hooks.stopGame();
    PlayerPrefsData::SaveAll();
}

}  // namespace zentari
