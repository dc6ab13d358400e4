/*
 * Plays the local seat either through the scene, as a component that acts in Update, or directly
 * on a rules engine in PlayBare. Both take their random picks from Choose, so the same random
 * state and the same movable mask give the same token. Update rolls when the die allows it,
 * otherwise picks a token, and pauses after each action.
 */
#include "match/MatchAutoPlayer.h"

#include <vector>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchEngine.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Host.h"
#include "platform/Input.h"
#include "platform/Node.h"

namespace zentari {

namespace {
// Frames between two taps, as a quick person would leave them.
constexpr int kThinkFrames = 6;
}  // namespace

// Press and release go to the same pixel, converted because pointer input is given in screen
// coordinates.
void MatchAutoPlayer::TapAt(const Node& node) {
    Host* host = Host::instance;
    if (!host) return;
    const Vec2 pixel = host->GetViewport().SceneToScreen(node.WorldPosition());
    host->GetInput().PointerDown(pixel);
    host->GetInput().PointerUp(pixel);
    ++taps_;
}

// The mask is packed into a list first, so one draw is enough: mask 1010 in binary gives ids {1,
// 3}, and the draw picks index 0 or 1.
int MatchAutoPlayer::Choose(Random& random, uint8_t movable) {
    int ids[4];
    int n = 0;
    for (int t = 0; t < 4; ++t)
        if (movable & (1u << t)) ids[n++] = t;
    if (n == 0) return -1;
    return ids[random.Range(0, n)];
}

// The engine must be started and pass its turns on by itself; if it waited for turns named
// elsewhere, neither loop condition would change.
void MatchAutoPlayer::PlayBare(MatchEngine& engine, Random& choice, int maxTurns,
                               const std::function<void(const MatchEvent&)>& onEvent) {
    auto report = [&] {
        if (onEvent)
            for (const MatchEvent& e : engine.Events()) onEvent(e);
        engine.ClearEvents();
    };
    // Delivers what Start queued, such as the first TurnStarted, before the first roll.
    report();
    while (!engine.IsOver() && engine.GetStats().turns < maxTurns) {
        engine.Roll();
        // A roll that no token can use has already ended the turn inside Roll, so there may be
        // nothing to move.
        if (engine.AwaitingMove()) {
            int token = -1;
            if (!engine.IsLocal(engine.Current())) token = engine.ChooseComputerMove();
            else if ((token = engine.DefaultToken()) < 0) token = Choose(choice, engine.Movable());
            engine.Move(token);
        }
        report();
    }
}

TokenScript* MatchAutoPlayer::ChooseToken() {
    InGameManager* manager = InGameManager::instance;
    PlayerScript* me = manager ? manager->GetMyPlayerObject() : nullptr;
    if (!me || me->AnyTokenMoving()) return nullptr;
    uint8_t movable = 0;
    for (TokenScript* t : me->tokens)
        if (t && t->IsActive()) movable = static_cast<uint8_t>(movable | (1u << t->tokenId));
    const int id = Choose(random_, movable);
    // The id serves as the index, so `tokens` must be ordered by tokenId.
    return id < 0 ? nullptr : me->tokens[static_cast<size_t>(id)];
}

void MatchAutoPlayer::Update(float /*dt*/) {
    InGameManager* manager = InGameManager::instance;
    if (!manager || manager->isGameEnded) return;
    // After an action six updates pass idle and the seventh may act again.
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    PlayerScript* me = manager->GetMyPlayerObject();
    if (!me || manager->currentPlayer != me || !me->IsAvailable()) return;
    if (me->dice && me->dice->IsDiceRollAvailable() && me->dice->dice) {
        TapAt(*me->dice->dice);
        waitFrames_ = kThinkFrames;
        return;
    }
    // A pick goes where a tap on that token would: only while the board takes token touches.
    if (!MatchUi::CanClickOnToken()) return;
    if (TokenScript* token = ChooseToken()) {
        token->OnClickOnToken(false);
        ++taps_;
        waitFrames_ = kThinkFrames;
    }
}

}  // namespace zentari
