#include "match/KeyboardPlay.h"

#include <array>
#include <vector>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Input.h"
#include "platform/Node.h"

namespace zentari {

PlayerScript* KeyboardPlay::MySeat() {
    if (!InGameManager::instance) return nullptr;
    for (PlayerScript* seat : InGameManager::instance->playersScript)
        if (seat && seat->IsMe()) return seat;
    return nullptr;
}

void KeyboardPlay::ShowRing(TokenScript& token, bool show) {
    Node* face = token.tokenSprite;
    if (!face) return;
    Node* ring = face->Find(RING_NAME);
    if (!ring) {
        if (!show) return;
        ring = &face->CreateChild(RING_NAME);
        ring->size = face->size * 1.5f;
        ring->picture.emplace();
        ring->picture->path = RING_PICTURE;
        ring->picture->raycastTarget = false;
    }
    ring->SetActive(show);
}

void KeyboardPlay::Update(float /*dt*/) {
    PlayerScript* me = MySeat();
    if (!me) return;
    std::vector<TokenScript*> movable;
    for (TokenScript* token : me->tokens)
        if (token && token->canMoveThisToken) movable.push_back(token);
    if (movable.empty()) selected = 0;
    else selected = ((selected % int(movable.size())) + int(movable.size())) % int(movable.size());
    Input* input = Input::instance;
    if (input) {
        // The ring is for keyboard players: it shows once a game key is used, until the next tap.
        for (Key key : {Key::Enter, Key::Space, Key::Left, Key::Right, Key::Up, Key::Down})
            if (input->KeyWentDown(key)) keyboardUsed_ = true;
        if (input->PointerWentDown()) keyboardUsed_ = false;
    }
    ShowRings(*me, movable.empty() ? nullptr : movable[size_t(selected)]);
    if (!input || !MatchUi::CanClickOnToken()) return;
    const bool confirm = input->KeyWentDown(Key::Enter) || input->KeyWentDown(Key::Space);
    if (movable.empty()) {
        // Roll as a tap on the die does: the die's own press handler decides whether it may.
        DiceScript* die = me->dice;
        Node* dieNode = die ? die->dice : nullptr;
        if (confirm && dieNode && dieNode->ActiveInHierarchy() && dieNode->button && dieNode->button->interactable &&
            dieNode->button->listener)
            dieNode->button->listener(dieNode->button->eventName);
        return;
    }
    static constexpr std::array<Key, 4> kNumbers = {Key::Number1, Key::Number2, Key::Number3, Key::Number4};
    for (size_t i = 0; i < kNumbers.size(); ++i) {
        if (input->KeyWentDown(kNumbers[i]) && i < movable.size()) {
            selected = 0;
            movable[i]->OnClickOnToken(false);
            return;
        }
    }
    if (input->KeyWentDown(Key::Left) || input->KeyWentDown(Key::Up)) --selected;
    if (input->KeyWentDown(Key::Right) || input->KeyWentDown(Key::Down)) ++selected;
    selected = ((selected % int(movable.size())) + int(movable.size())) % int(movable.size());
    if (confirm) {
        TokenScript* chosen = movable[size_t(selected)];
        selected = 0;
        chosen->OnClickOnToken(false);
        return;
    }
    ShowRings(*me, movable[size_t(selected)]);
}

void KeyboardPlay::ShowRings(PlayerScript& seat, TokenScript* ringed) {
    for (TokenScript* token : seat.tokens)
        if (token) ShowRing(*token, keyboardUsed_ && token == ringed);
}

}  // namespace zentari
