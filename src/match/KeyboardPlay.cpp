/*
 * Turns key presses into the handlers that a tap would reach. Each frame Update finds the local
 * seat and gathers its tokens with canMoveThisToken set; that list, in token order, is what the
 * keys choose from. While it is empty a confirm key goes to the die's button listener, otherwise
 * it goes to a token's OnClickOnToken. ShowChoice draws the ring and badges from the same list,
 * before the keys are handled and again after an arrow step.
 */
#include "match/KeyboardPlay.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Input.h"
#include "platform/Node.h"

namespace zentari {

// Null while there is no match driver or no seat is the local one; Update then does nothing for
// the frame.
PlayerScript* KeyboardPlay::MySeat() {
    if (!InGameManager::instance) return nullptr;
    for (PlayerScript* seat : InGameManager::instance->playersScript)
        if (seat && seat->IsMe()) return seat;
    return nullptr;
}

namespace {
// The named child of a token's face, made on first need; null when absent and not needed.
Node* FaceChild(TokenScript& token, const char* name, bool needed, const std::function<void(Node&)>& make) {
    Node* face = token.tokenSprite;
    if (!face) return nullptr;
    // A child is created once and from then on only switched on and off, so a call with `needed`
    // false never adds a node.
    Node* child = face->Find(name);
    if (!child && needed) {
        child = &face->CreateChild(name);
        make(*child);
    }
    return child;
}
}  // namespace

void KeyboardPlay::ShowChoice(PlayerScript& seat, const std::vector<TokenScript*>& movable) {
    Shown now{&seat, 0, selected, keyboardUsed_};
    // Tokens 0 and 2 give 1 + 4 = 5, so a change in which tokens may move counts as a new picture
    // even when their number stays the same.
    for (const TokenScript* token : movable) now.movable |= 1u << token->tokenId;
    if (shown_ == now) return;
    shown_ = now;
    for (TokenScript* token : seat.tokens) {
        if (!token) continue;
        const auto at = std::find(movable.begin(), movable.end(), token);
        // The index is the place among the movable tokens, not the token id: with tokens 1 and 3
        // movable, token 3 has index 1 and shows "2", the key that moves it.
        const int index = at == movable.end() ? -1 : int(at - movable.begin());
        const bool ringed = keyboardUsed_ && index >= 0 && index == selected;
        const bool numbered = keyboardUsed_ && index >= 0 && index < 4;
        if (Node* ring = FaceChild(*token, RING_NAME, ringed, [&](Node& n) {
                n.size = token->tokenSprite->size * 1.5f;
                n.picture.emplace();
                n.picture->path = RING_PICTURE;
                // The ring is larger than the face, so it must not take the taps meant for the
                // tokens.
                n.picture->raycastTarget = false;
            }))
            ring->SetActive(ringed);
        if (Node* badge = FaceChild(*token, NUMBER_NAME, numbered, [&](Node& n) {
                const Vec2 face = token->tokenSprite->size;
                // Everything scales with the face: one of 100 by 100 gets a badge 56 across,
                // offset 45 each way, with text of size 40.
                n.position = {face.x * 0.45f, face.y * 0.45f};
                n.size = face * 0.56f;
                n.picture.emplace();
                n.picture->path = NUMBER_PICTURE;
                n.picture->raycastTarget = false;
                n.text.emplace();
                n.text->fontSize = face.y * 0.4f;
                n.text->bold = true;
                n.text->color = Color::White();
            })) {
            badge->SetActive(numbered);
            if (numbered && badge->text) badge->text->content = std::to_string(index + 1);
            // Over the ring, which may have been made after it.
            if (numbered && badge->SiblingIndex() + 1 != token->tokenSprite->Children().size()) badge->SetAsLastSibling();
        }
    }
}

void KeyboardPlay::Update(float /*dt*/) {
    PlayerScript* me = MySeat();
    if (!me) return;
    std::vector<TokenScript*> movable;
    for (TokenScript* token : me->tokens)
        if (token && token->canMoveThisToken) movable.push_back(token);
    // The list can shrink between frames, so the index is wrapped before use: 3 with two movable
    // tokens becomes 1. An empty list resets it, so the next choice starts on the first token.
    if (movable.empty()) selected = 0;
    else selected = ((selected % int(movable.size())) + int(movable.size())) % int(movable.size());
    Input* input = Input::instance;
    if (input) {
        // The ring is for keyboard players: it shows once a game key is used, until the next tap.
        if (input->AnyKeyWentDown())
            for (Key key : {Key::Enter, Key::Space, Key::Left, Key::Right, Key::Up, Key::Down})
                if (input->KeyWentDown(key)) keyboardUsed_ = true;
        // Checked after the keys, so a tap in the same frame as a key hides the ring.
        if (input->PointerWentDown()) keyboardUsed_ = false;
    }
    // Drawn before the early return below, so the marks also disappear on frames without a key,
    // after a tap or once the tokens stop being movable.
    ShowChoice(*me, movable);
    // Without a key this frame there is nothing to roll, move or step.
    if (!input || !input->AnyKeyWentDown() || !MatchUi::CanClickOnToken()) return;
    const bool confirm = input->KeyWentDown(Key::Enter) || input->KeyWentDown(Key::Space);
    if (movable.empty()) {
        // Roll as a tap on the die does: the die's own press handler decides whether it may.
        DiceScript* die = me->dice;
        Node* dieNode = die ? die->dice : nullptr;
        if (confirm && dieNode && dieNode->ActiveInHierarchy() && dieNode->button && dieNode->button->interactable &&
            dieNode->button->listener)
            dieNode->button->listener(dieNode->button->eventName);
        // Leaving here also keeps the arrow handling below from taking a remainder by a list size
        // of zero.
        return;
    }
    static constexpr std::array<Key, 4> kNumbers = {Key::Number1, Key::Number2, Key::Number3, Key::Number4};
    for (size_t i = 0; i < kNumbers.size(); ++i) {
        // A number beyond the list is ignored: with two movable tokens, 3 and 4 do nothing.
        if (input->KeyWentDown(kNumbers[i]) && i < movable.size()) {
            selected = 0;
            movable[i]->OnClickOnToken(false);
            return;
        }
    }
    if (input->KeyWentDown(Key::Left) || input->KeyWentDown(Key::Up)) --selected;
    if (input->KeyWentDown(Key::Right) || input->KeyWentDown(Key::Down)) ++selected;
    // Stepping back from the first token wraps to the last: with three tokens, -1 % 3 is -1 in
    // C++, and adding 3 gives 2.
    selected = ((selected % int(movable.size())) + int(movable.size())) % int(movable.size());
    if (confirm) {
        TokenScript* chosen = movable[size_t(selected)];
        selected = 0;
        chosen->OnClickOnToken(false);
        return;
    }
    // Moves the ring in the same frame as the arrow key instead of the next one.
    ShowChoice(*me, movable);
}

}  // namespace zentari
