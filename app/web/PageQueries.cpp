// What a page script (the browser tests, a tester at the console) can ask of a running match:
// where the local player would tap next. The die while it may be rolled, else one of the
// highlighted tokens; nothing while it is another seat's turn or a token is moving.
#include <emscripten.h>

#include <string>

#include "match/DiceScript.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "match/TokenScript.h"
#include "platform/Host.h"
#include "platform/Node.h"

using namespace zentari;

namespace {

std::string ScreenPoint(const Node& node) {
    Host* host = Host::instance;
    if (!host) return {};
    const Vec2 pixel = host->GetViewport().SceneToScreen(node.WorldPosition());
    return std::to_string(pixel.x) + "," + std::to_string(pixel.y);
}

std::string NextTap() {
    InGameManager* manager = InGameManager::instance;
    if (!manager || manager->isGameEnded) return {};
    PlayerScript* me = manager->GetMyPlayerObject();
    if (!me || manager->currentPlayer != me || !me->IsAvailable() || me->AnyTokenMoving()) return {};
    if (me->dice && me->dice->IsDiceRollAvailable() && me->dice->dice) return ScreenPoint(*me->dice->dice);
    if (!MatchUi::CanClickOnToken()) return {};
    for (TokenScript* token : me->tokens)
        if (token && token->IsActive() && token->node()) return ScreenPoint(token->GetNode());
    return {};
}

}  // namespace

// "x,y" in the canvas's pixels, or "" when there is nothing for the player to tap now.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zentari_web_match_tap() {
    static std::string answer;
    answer = NextTap();
    return answer.c_str();
}
