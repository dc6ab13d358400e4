#pragma once
// A live main menu on the headless host: a fresh preferences store, the session object with a
// scene factory that builds the real main-menu scene (and records requests for the match scene),
// device stand-ins, and helpers to press a screen's controls by path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "platform/Node.h"
#include "platform/Preferences.h"
#include "platform/device/HeadlessAnalytics.h"
#include "platform/device/HeadlessDeviceServices.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/MainMenuController.h"
#include "game/MainMenuScene.h"
#include "game/SessionServices.h"
#include "session/GlobalGameManager.h"
#include "support/ScratchFolder.h"

namespace zentari {

// Stands in for the match scene: only counts that it was asked for.
class StubMatchScene : public SceneInstance {};

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        scratch_.emplace("zentari-menu");
        ASSERT_TRUE(scratch_->Made());
        folder_ = scratch_->String();
        prefs_ = std::make_unique<Preferences>(folder_);
    }
    void TearDown() override {
        services.reset();
        session.reset();
        host.Advance(0.1);
        prefs_.reset();
        scratch_.reset();
    }

    // Creates the session; its first frame opens the main menu. With justOpened false the menu
    // behaves as on the return from a match (no splash).
    void StartSession(bool justOpened = false) {
        GlobalGameManager::Options options;
        options.appVersion = "1.0.0";
        options.sceneFactory = [this](GameScenes scene) -> std::unique_ptr<SceneInstance> {
            if (scene == GameScenes::InGame) {
                matchScenes.push_back(scene);
                return std::make_unique<StubMatchScene>();
            }
            return std::make_unique<MainMenuScene>();
        };
        session = std::make_unique<GlobalGameManager>(std::move(options));
        services = std::make_unique<SessionServices>();
        session->ToggleFirstTimeLoadBool(justOpened);
        host.StepFrame();  // first frame: the scene is made
        host.StepFrame();  // the manager starts
    }

    // Starts the session and waits until the hub is shown and the lock released.
    void StartAtHub() {
        StartSession(false);
        host.Advance(0.6);
        ASSERT_NE(menu(), nullptr);
        ASSERT_TRUE(menu()->IsScreenActive(MainMenuScreens::MainMenu));
    }

    MainMenuController* menu() const { return MainMenuController::instance; }

    // Restarts the app: the session goes and comes back on the same store.
    void Restart() {
        services.reset();
        session.reset();
        host.Advance(0.1);
        prefs_.reset();
        prefs_ = std::make_unique<Preferences>(folder_);
    }

    // Fires a control of the shown screen of that kind, as a tap does.
    bool Press(MainMenuScreens kind, const std::string& path) {
        Node* screen = menu() ? menu()->GetScreen(kind) : nullptr;
        if (!screen) return false;
        Node* control = screen->Find(path);
        if (!control || !control->button || !control->button->listener) return false;
        control->button->listener(control->button->eventName);
        return true;
    }

    // Shows the kind and waits out the lock (the delayed show of a replacing screen locks again).
    void Open(MainMenuScreens kind) {
        menu()->ShowScreen(kind);
        host.Advance(0.8);
    }

    // After the 0.5 s lock of the previous press.
    void Settle() { host.Advance(0.6); }

    std::string TextAt(MainMenuScreens kind, const std::string& path) const {
        Node* screen = menu() ? menu()->GetScreen(kind) : nullptr;
        Node* node = screen ? screen->Find(path) : nullptr;
        return node && node->text ? node->text->content : std::string("<none>");
    }

    void SignIn(const std::string& coins = "100", bool verified = true) {
        ASSERT_NE(session, nullptr) << "SignIn needs a started session";
        PlayerPersonalDetails account;
        account.userId = "77";
        account.userName = "Asha";
        account.coins = coins;
        account.isMobileVerified = verified;
        session->SetPlayerPersonalDetails(account);
    }

    size_t Clicks() { return host.Sounds().CountOf("Click"); }

    HeadlessHost host;
    HeadlessDeviceServices device;
    HeadlessAnalytics analytics;
    std::string folder_;
    std::optional<TempFolder> scratch_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<GlobalGameManager> session;
    std::unique_ptr<SessionServices> services;
    std::vector<GameScenes> matchScenes;
};

}  // namespace zentari
