#include "match/MatchAutoPlayer.h"

#include <vector>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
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

MatchAutoPlayer::~MatchAutoPlayer() { ReleaseFromLoop(); }

void MatchAutoPlayer::TapAt(const Node& node) {
    Host* host = Host::instance;
    if (!host) return;
    const Vec2 pixel = host->GetViewport().SceneToScreen(node.WorldPosition());
    host->GetInput().PointerDown(pixel);
    host->GetInput().PointerUp(pixel);
    ++taps_;
}

Node* MatchAutoPlayer::ChooseToken() {
    InGameManager* manager = InGameManager::instance;
    PlayerScript* me = manager ? manager->GetMyPlayerObject() : nullptr;
    if (!me || !Host::instance) return nullptr;
    std::vector<TokenScript*> highlighted;
    for (TokenScript* t : me->tokens)
        if (t && t->IsActive() && !t->IsTokenMoving()) highlighted.push_back(t);
    if (highlighted.empty()) return nullptr;
    // Prefer a token a tap really reaches (not hidden under another token).
    const size_t start = static_cast<size_t>(random_.Range(0, static_cast<int>(highlighted.size())));
    for (size_t k = 0; k < highlighted.size(); ++k) {
        TokenScript* t = highlighted[(start + k) % highlighted.size()];
        Node* under = Host::instance->GetInput().ColliderAt(t->GetNode().WorldPosition(), TokenScript::TOKEN_TAG);
        if (under == &t->GetNode()) return &t->GetNode();
    }
    return nullptr;
}

void MatchAutoPlayer::Update(float /*dt*/) {
    InGameManager* manager = InGameManager::instance;
    if (!manager || manager->isGameEnded) return;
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
    if (Node* token = ChooseToken()) {
        TapAt(*token);
        waitFrames_ = kThinkFrames;
        return;
    }
    // Every highlighted token is covered by another one: move the first directly so the turn ends.
    for (TokenScript* t : me->tokens)
        if (t && t->IsActive() && !t->IsTokenMoving() && !me->AnyTokenMoving()) {
            t->OnClickOnToken(false);
            waitFrames_ = kThinkFrames;
            return;
        }
}

}  // namespace zentari
