#pragma once
// A headless match scene with its own preferences store. Seats are set up from the match record and
// the rules engine's turns have started, but the scene's own turn switch has not: tests place tokens
// from a small table, name whose turn it is and what was rolled, and the scene plays it as in a
// match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>
#include <optional>

#include "match/AIManager.h"
#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "game/InGameScene.h"
#include "match/MatchEngine.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Preferences.h"
#include "platform/headless/HeadlessHost.h"
#include "support/ScratchFolder.h"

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
        scratch_.emplace("zentari-match");
        ASSERT_TRUE(scratch_->Made());
        folder_ = scratch_->String();
        prefs = std::make_unique<Preferences>(folder_);
        HostOptions options;
        options.randomSeed = 1234;
        host = std::make_unique<HeadlessHost>(options);
    }
    void TearDown() override {
        scene.reset();
        host.reset();
        prefs.reset();
        scratch_.reset();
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
            ASSERT_NE(manager->Engine(), nullptr);
            manager->Engine()->Start();
        }
    }

    MatchEngine& Engine() { return *manager->Engine(); }
    // `seat`'s turn, ready to roll, as the engine and the turn switch would start it.
    void BeginTurn(int seat) {
        Engine().BeginTurn(seat);
        manager->currentPlayer = &Seat(seat);
    }
    // `seat` rolls `die` on its turn: the engine takes the value as its own roll.
    void RollFor(int seat, DiceNumber die) {
        BeginTurn(seat);
        Engine().RollValue(die);
        Seat(seat).diceResult = die;
    }
    // The same, and the seat weighs the result as at the end of its die's animation.
    void Rolled(int seat, DiceNumber die) {
        RollFor(seat, die);
        Seat(seat).OnDiceNumberFound(die);
    }
    // The engine has taken the token back to its yard; the scene starts its walk back.
    void WalkBack(int seat, int token) {
        Engine().Place(seat, token, 0);
        Token(seat, token).OnGotKilled();
    }

    PlayerScript& Seat(int s) { return *manager->playersScript[static_cast<size_t>(s)]; }
    TokenScript& Token(int s, int t) { return *Seat(s).tokens[static_cast<size_t>(t)]; }

    void Place(const std::vector<Placement>& placements) {
        for (const Placement& p : placements) Token(p.seat, p.token).PlaceAt(p.pos);
    }
    void Advance(double seconds) { host->Advance(seconds); }

    std::string folder_;
    std::optional<TempFolder> scratch_;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InGameScene> scene;
    InGameManager* manager = nullptr;
    AIManager* ai = nullptr;
};

}  // namespace zentari
