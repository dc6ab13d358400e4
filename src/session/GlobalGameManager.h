#pragma once
// The session object: created with the application before either scene and alive until the
// process ends. Owns the four session records (account, progress, settings, match to play),
// restores them at start, saves each one when it is replaced, switches scenes, and carries the
// application-wide flags other parts set and read.
//
// Creation (constructor): on a first start or a new version every stored entry is wiped and the
// version marker written; then the instance is published, the records restored (each read guarded
// on its own: an unreadable record is replaced by defaults and saved back), the camera sized.
// The first frame (scheduled on FrameLoop::instance, or OnFirstFrame() called by the host) loads
// the main menu and keeps the screen on.
#include <optional>
#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "session/GameConstant.h"
#include "session/GameScenes.h"
#include "session/MatchDetails.h"
#include "session/PlayerPersonalDetails.h"
#include "session/PlayerProgressData.h"
#include "session/SceneInstance.h"
#include "session/SessionHooks.h"
#include "session/AccessibilityData.h"
#include "session/SettingsData.h"
#include "session/SpriteHandle.h"

namespace zentari {

class GlobalGameManager : public LoopOwner {
public:
    static GlobalGameManager* instance;  // set by the constructor, cleared by the destructor

    struct Options {
        // Version marker key; empty: DeviceServices' AppVersion, else this build's version.
        std::string appVersion;
        // Camera before the start-up correction, and the screen it corrects for.
        float cameraOrthographicSize = 5.0f;
        float screenWidth = 1080;
        float screenHeight = 1920;
        // Creates the scenes; may also be installed later with SetSceneFactory.
        SceneFactory sceneFactory;
    };

    GlobalGameManager();
    explicit GlobalGameManager(Options options);
    ~GlobalGameManager() override;
    GlobalGameManager(const GlobalGameManager&) = delete;
    GlobalGameManager& operator=(const GlobalGameManager&) = delete;

    // Application-wide state other parts set and read.
    int ONLINE_PLAYERS = 1;
    int PRIVATE_TABLE_ONLINE_PLAYERS = 1;
    bool isPreviousMatchTableFound = false;
    SpriteHandle userProfileSprite = SpriteHandle::Resource(std::string(GameConstant::DEFAULT_PROFILE_PICTURE));
    bool onlyOTPLogin = true;
    bool enableBankTransfer = true;
    bool EnableUPITransfer = true;
    int currentscreen = 0;  // wallet screen to open on (first value)
    bool isfacebookbuttonclicked = false;
    bool isTwitterbuttonClicked = false;
    bool isyoutubebuttonclicked = false;
    // Links the maintenance answer may replace; start from the deployment settings.
    std::string playstorelink;
    std::string websitedownloadlink;
    std::string youtubewithdrawlink;
    std::string whatsappsupportlink;
    // Entry points of the scene-level objects; see SessionHooks.
    SessionHooks hooks;

    static constexpr std::string_view VERIFY_MOBILE_MESSAGE = "Please verify your mobile number to continue";
    static constexpr std::string_view LOGIN_MESSAGE = "Please login to continue.";

    void SetUserId(const std::string& userId);  // not saved by itself
    bool IsGameJustOpened() const { return isLoadingFirstTime; }
    void ToggleFirstTimeLoadBool(bool value) { isLoadingFirstTime = value; }

    // True when signed in with a verified mobile number; otherwise prompts (main menu only, when
    // its screen manager is there) and returns false.
    bool CheckUserVerification();

    // Readers return the live records; callers that change a field and want it kept call the
    // matching setter afterwards.
    void SetMatchDetails(const MatchDetails& details);
    MatchDetails& GetMatchDetails() { return matchDetails; }
    void SetPlayerPersonalDetails(const PlayerPersonalDetails& details);
    PlayerPersonalDetails& GetPlayerPersonalDetails() { return playerPersonalDetails; }
    PlayerProgressData& GetPlayerProgressData() { return playerProgressData; }
    // Replaces the record when data is given, saves it, and with isReflectToServer also stores it
    // as the report for the game API server and asks for it to be sent (hooks.sendProgressReport).
    // The report is kept in storage until the server takes it, and sent again every
    // PROGRESS_RETRY_DELAY seconds (and with the next report) until then.
    void SetPlayerProgressData(const std::optional<PlayerProgressData>& data, bool isReflectToServer);
    // A progress report the server has not acknowledged is waiting: the local record has
    // matches the server's copy lacks, so a fetched record must not replace it.
    bool HasPendingProgressUpload() const;
    static constexpr float PROGRESS_RETRY_DELAY = 30.0f;
    SettingsData& GetSettingsData() { return settingsData; }
    void SetSettingsData(const SettingsData& data);
    const AccessibilityData& GetAccessibilityData() const { return accessibilityData_; }
    // Saves the switches and applies the text size at once.
    void SetAccessibilityData(const AccessibilityData& data);

    void SetSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }
    // Creates the scene; the replaced instance is destroyed 1.0 s later on the frame clock.
    void LoadScene(GameScenes scene);
    GameScenes GetSceneName() const { return currentScene; }
    SceneInstance* GetPreviousScene() const { return previousScene.get(); }
    // Replaced scenes not yet destroyed.
    size_t DyingSceneCount() const { return dyingScenes_.size(); }

    // Clears the account and progress in memory and deletes every stored entry.
    void LogOut();

    // Runs once; the constructor schedules it on the frame loop when there is one.
    void OnFirstFrame();
    void OnApplicationBackground() {}
    void OnApplicationForeground();
    void OnApplicationQuit();

    // Orthographic half-height after the start-up correction.
    float CameraOrthographicSize() const { return cameraOrthographicSize_; }
    const std::string& AppVersion() const { return appVersion_; }

private:
    void WipeOnNewVersion();
    void RestoreRecords();
    void SizeCamera(const Options& options);
    void DestroyDyingScene(SceneInstance* scene);

    PlayerPersonalDetails playerPersonalDetails;
    PlayerProgressData playerProgressData;
    SettingsData settingsData;
    AccessibilityData accessibilityData_;
    MatchDetails matchDetails;

    std::unique_ptr<SceneInstance> previousScene;
    std::vector<std::unique_ptr<SceneInstance>> dyingScenes_;
    SceneFactory sceneFactory_;
    bool isLoadingFirstTime = true;
    GameScenes currentScene = GameScenes::MainMenu;
    bool firstFrameDone_ = false;
    float cameraOrthographicSize_ = 5.0f;
    std::string appVersion_;
    uint64_t foregroundListener_ = 0;
};

}  // namespace zentari
