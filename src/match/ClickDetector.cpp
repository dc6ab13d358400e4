/*
 * Polls for a fresh press once per update and passes it to the token collider under the pointer; a
 * press that finds no token is dropped.
 */
#include "match/ClickDetector.h"

#include "match/MatchUi.h"
#include "match/TokenScript.h"
#include "platform/Input.h"
#include "platform/Node.h"

namespace zentari {

void ClickDetector::Update(float /*dt*/) {
    Input* input = Input::instance;
    if (!input || !input->PointerWentDown()) return;
    if (!MatchUi::CanClickOnToken()) return;
    Node* hit = input->ColliderUnderPointer(TokenScript::TOKEN_TAG);
    if (!hit) return;
    if (TokenScript* token = hit->GetComponent<TokenScript>()) token->OnClickOnToken(false);
}

}  // namespace zentari
