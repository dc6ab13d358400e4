#pragma once
// A headless match scene with its own preferences store. Seats are set up from the match record
// without starting turns; tests place tokens from a small table and drive the engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "match/AIManager.h"
#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/InGameScene.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"

namespace zentari {

// One token to place: seat, token id, route position.
struct Placement {
    int seat;
    int token;
    int pos;
};

class MatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zentari-match-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        prefs = std::make_unique<Preferences>(folder_);
        HostOptions options;
        options.randomSeed = 1234;
        host = std::make_unique<HeadlessHost>(options);
    }
    void TearDown() override {
        scene.reset();
        host.reset();
        prefs.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // Builds the scene; with autoStart the first frame sets the match up and starts turns.
    void BuildScene(int players, BoardColors color = BoardColors::BLUE, bool autoStart = false,
                    GameMode mode = GameMode::OFFLINE) {
        scene = std::make_unique<InGameScene>();
        ASSERT_TRUE(scene->Ok());
        manager = scene->Root()->GetComponent<InGameManager>();
        ai = scene->Root()->GetComponent<AIManager>();
        ASSERT_NE(manager, nullptr);
        MatchDetails details;
        details.numberOfPlayers = players;
        details.userChoosenColor = color;
        details.gameMode = mode;
        manager->SetLocalMatch(details);
        manager->autoStart = autoStart;
        if (!autoStart) {
            manager->BindScene();
            manager->CreateOfflineParticipants(manager->Match());
            manager->InitializeBoard(manager->Match());
        }
    }

    PlayerScript& Seat(int s) { return *manager->playersScript[static_cast<size_t>(s)]; }
    TokenScript& Token(int s, int t) { return *Seat(s).tokens[static_cast<size_t>(t)]; }

    void Place(const std::vector<Placement>& placements) {
        for (const Placement& p : placements) Token(p.seat, p.token).PlaceAt(p.pos);
    }
    void Advance(double seconds) { host->Advance(seconds); }

    std::string folder_;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InGameScene> scene;
    InGameManager* manager = nullptr;
    AIManager* ai = nullptr;
};

}  // namespace zentari
