#pragma once
// A match scene's overlay on the headless host, optionally with a session whose live scene is the
// match, and helpers to count the screens in the layers.
#include <gtest/gtest.h>

#include <memory>

#include "game/SessionServices.h"
#include "platform/Node.h"
#include "platform/headless/HeadlessHost.h"
#include "screens/InGameUiManager.h"
#include "screens/ScreenScript.h"
#include "session/GlobalGameManager.h"
#include "session/SessionStoreFixture.h"

namespace zentari {

// Counts what the session was asked to load.
struct SceneRequests {
    int mainMenu = 0;
    int inGame = 0;
};

class InGameUiFixture : public SessionStoreFixture {
protected:
    void SetUp() override {
        SessionStoreFixture::SetUp();
        if (WithSession()) {
            GlobalGameManager::Options options;
            options.appVersion = "1.0.0";
            options.sceneFactory = [this](GameScenes scene) -> std::unique_ptr<SceneInstance> {
                ++(scene == GameScenes::MainMenu ? requests.mainMenu : requests.inGame);
                return std::make_unique<SceneInstance>();
            };
            session = std::make_unique<GlobalGameManager>(options);
            services = std::make_unique<SessionServices>();
            host.StepFrame();  // the session's first frame loads the main menu
            session->LoadScene(GameScenes::InGame);
            requests = {};
        }
    }
    void TearDown() override {
        if (sceneRoot) {
            sceneRoot->Destroy();
            host.StepFrame();
            sceneRoot = nullptr;
        }
        services.reset();
        session.reset();
        SessionStoreFixture::TearDown();
    }
    virtual bool WithSession() const { return false; }

    // Builds the overlay and runs its first frame.
    void BuildUi() {
        sceneRoot = &host.GetScene().Root().CreateChild("InGame");
        ui = InGameUiManager::AddToScene(*sceneRoot);
        ASSERT_NE(ui, nullptr);
        host.StepFrame();
    }

    // Screens of the kind in its layer that are not closing.
    int Open(InGameScreens kind) const {
        int count = 0;
        Node* layer = ui->GetLayer(InGameUiManager::GetScreenLayer(kind));
        for (const auto& child : layer->Children()) {
            InGameScreens found{};
            if (ScreenScript::IsInGameScreen(*child, &found) && found == kind && !child->IsDestroying()) ++count;
        }
        return count;
    }
    // Shows a screen and lets the frame end (and any delayed show run).
    void ShowAndSettle(InGameScreens kind) {
        ui->ShowScreen(kind);
        host.Advance(0.3);
    }

    HeadlessHost host;
    SceneRequests requests;
    std::unique_ptr<GlobalGameManager> session;
    std::unique_ptr<SessionServices> services;
    Node* sceneRoot = nullptr;
    InGameUiManager* ui = nullptr;
};

class InGameUiSessionFixture : public InGameUiFixture {
protected:
    bool WithSession() const override { return true; }
};

}  // namespace zentari
