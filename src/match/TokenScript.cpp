/*
 * Moves one token along its seat's route and plays what happens where it lands. A tap or a
 * scripted move first asks the rules engine; the captures it returns are kept while a coroutine
 * walks the squares, and the landing then reports the outcome to the seat and starts the matching
 * animation. A capture sends each victim on its own walk back to the yard. The flags isMovingToken
 * and isMovingTokenToHome link these routines: they hold off corrections and second walks, and
 * clearing them ends a walk still on its squares without a landing. Init must run first, as it
 * sets the seat, the face and the yard place.
 */
#include "match/TokenScript.h"

#include <algorithm>

#include "match/BoardRules.h"
#include "match/ColourMark.h"
#include "match/InGameManager.h"
#include "match/MatchUi.h"
#include "match/PlayerScript.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "session/GameConstant.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "Token";
// Reference pixels per board unit: distances and speeds of the movement tables are in board units.
constexpr float kBoardUnit = 192.0f;
constexpr int kCaptureLayer = 1000;

// Without a match manager this counts as offline, so no move is sent or queued.
bool IsOffline() {
    return !InGameManager::instance || InGameManager::instance->Match().gameMode == GameMode::OFFLINE;
}
}  // namespace

// The yard place is read from the node's present world position, so the token must already stand
// there when this runs. The face's position and scale are saved as the rest pose that RestoreFace
// returns to.
void TokenScript::Init(PlayerScript& seat, const std::string& tokenPicture, int id, BoardColors color) {
    tokenId = id;
    parentPlayerScript = &seat;
    Node& node = GetNode();
    tokenSprite = node.Find("Token");
    activeTokenEffectSprite = tokenSprite ? tokenSprite->Find("ActiveTokenEffect") : nullptr;
    if (tokenSprite) {
        animatorInitialPos = tokenSprite->position;
        animatorInitialScale = tokenSprite->scale;
        if (!tokenSprite->picture) tokenSprite->picture.emplace();
        tokenSprite->picture->path = tokenPicture;
        // On the pawn's body, below its head.
        ColourMark::Attach(*tokenSprite, color, tokenSprite->size.x * 0.5f, {0, -tokenSprite->size.y * 0.15f});
    }
    if (!node.collider) node.collider.emplace();
    node.collider->tag = TOKEN_TAG;
    initialPos = node.WorldPosition();
    currentPos = 0;
    SetLayer(GameConstant::TOKEN_DEFAULT_LAYER_INDEX);
    ToggleMovableToken(false);
}

void TokenScript::ToggleMovableToken(bool show) {
    // Read before the flags change: hiding restores the face only if the token was highlighted.
    // Otherwise clearing all highlights would also cut short a landing animation on the face of a
    // token that had none.
    const bool wasShown = canMoveThisToken || tokenActiveJumpEffectAnimator;
    canMoveThisToken = show;
    if (activeTokenEffectSprite) activeTokenEffectSprite->SetActive(show);
    if (show) {
        // Showing an already highlighted token keeps its running jump; a second loop would fight
        // the first over the face's position.
        if (!tokenActiveJumpEffectAnimator) {
            tokenActiveJumpEffectAnimator = true;
            jump_ = StartRoutine(JumpLoop());
        }
        Tweens::Scale(GetNode(), 1.0f, GameConstant::TOKEN_SCALE_SPEED).SetEase(Ease::OutBack);
    } else {
        tokenActiveJumpEffectAnimator = false;
        jump_.Stop();
        if (wasShown) RestoreFace();
    }
}

Routine TokenScript::JumpLoop() {
    if (!tokenSprite) co_return;
    // Has no end of its own and runs until ToggleMovableToken(false) stops it. Each wait matches
    // its tween, so one hop takes 0.44 seconds.
    for (;;) {
        Tweens::MoveLocal(*tokenSprite, animatorInitialPos + Vec2{0, 14}, 0.22f).SetEase(Ease::OutQuad);
        co_await Wait(0.22);
        Tweens::MoveLocal(*tokenSprite, animatorInitialPos, 0.22f).SetEase(Ease::InQuad);
        co_await Wait(0.22);
    }
}

void TokenScript::RestoreFace() {
    if (!tokenSprite) return;
    // Running tweens go first, or they would keep writing over the rest pose set below.
    Tweens::Kill(*tokenSprite);
    tokenSprite->position = animatorInitialPos;
    tokenSprite->scale = animatorInitialScale;
    tokenSprite->rotationY = 0;
}

void TokenScript::OnClickOnToken(bool isMoveThroughScript) {
    if (!parentPlayerScript) return;
    // A tap counts only on a highlighted token of the local seat; a scripted move skips both
    // checks.
    if (!isMoveThroughScript && !(canMoveThisToken && parentPlayerScript->IsMe())) return;
    // A captured token belongs to its walk back until it reaches the yard.
    if (isMovingTokenToHome) {
        LogWarning(kTag, "move of token ", tokenId, " ignored: it is walking back to its yard");
        return;
    }
    StartMoving();
    parentPlayerScript->ToggleMovableToken(false);
    // Only the local seat's moves are sent, so a relayed move of another seat is not echoed back.
    if (!IsOffline() && parentPlayerScript->IsMe() && InGameManager::instance &&
        InGameManager::instance->online.sendTokenMoveEvent) {
        InGameManager::instance->online.sendTokenMoveEvent("active", tokenId);
    }
}

void TokenScript::StartMoving() {
    // The die is stored with the waiting move because the seat's diceResult may hold another value
    // by the time it is played. Offline, or with four moves already waiting, the request is
    // dropped.
    if (isMovingToken) {
        constexpr size_t kMaxQueuedMoves = 4;
        if (!IsOffline() && queuedMoves_.size() < kMaxQueuedMoves) queuedMoves_.push_back(parentPlayerScript->diceResult);
        return;
    }
    InGameManager* manager = InGameManager::instance;
    // The engine decides the landing now; the walk shows it.
    const std::optional<CaptureMask> captured =
        manager ? manager->EngineMove(*parentPlayerScript, tokenId) : std::nullopt;
    // No value means the move is refused; a mask of 0 is an accepted move that captures nobody.
    if (!captured) {
        LogWarning(kTag, "the rules refuse a move of token ", tokenId);
        queuedMoves_.clear();  // the server's next list puts the token right
        return;
    }
    captured_ = *captured;
    walk_ = StartRoutine(Walk(FaceValue(parentPlayerScript->diceResult)));
}

// Position p stands on route[p - 1], so route[currentPos] is the next square. From position 5 with
// a 3 the token visits route[5], route[6] and route[7], ends at position 8 and takes the layer of
// route[7].
Routine TokenScript::Walk(int stepsToMove) {
    if (currentPos == 0) stepsToMove = 1;  // opening puts the token on its start square
    isMovingToken = true;
    const std::vector<WayPoint>& route = parentPlayerScript->wayPoints;
    for (int i = 0; i < stepsToMove; ++i) {
        co_await NextFrame();
        // Once StopGame has cleared the flag, the remaining rounds only pass a frame each, and the
        // else branch below ends the walk with no report to the seat.
        if (isMovingToken && currentPos >= 0 && currentPos < static_cast<int>(route.size())) {
            MatchUi::PlaySound(MatchSound::TokenMove);
            Tweens::Move(GetNode(), route[static_cast<size_t>(currentPos)].pos, GameConstant::TOKEN_FORWARD_SPEED);
            Tweens::Scale(GetNode(), 0.9f, 0.06f);
            co_await Wait(0.06);
            Tweens::Scale(GetNode(), 1.0f, 0.14f);
            co_await Wait(0.14);
            ++currentPos;
        }
    }
    if (isMovingToken) {
        if (currentPos >= 1 && currentPos <= static_cast<int>(route.size()))
            SetLayer(route[static_cast<size_t>(currentPos - 1)].layer);
        co_await Wait(0.1);
        // Runs while the token still counts as moving, so an online move requested during the
        // report is queued and picked up below instead of starting a second walk.
        LandingRules();
        isMovingToken = false;
        // Started from a frame of its own: this routine is still the token's walk.
        if (!queuedMoves_.empty()) Invoke([this] { StartQueuedMove(); }, 0);
    } else {
        co_await NextFrame();
        isMovingToken = false;
        queuedMoves_.clear();
    }
}

void TokenScript::StartQueuedMove() {
    if (queuedMoves_.empty() || !parentPlayerScript) return;
    const DiceNumber value = queuedMoves_.front();
    queuedMoves_.pop_front();
    // StartMoving reads the die from the seat, so the stored value has to be put back there first.
    // One move is taken per walk; the end of that walk starts the next.
    parentPlayerScript->diceResult = value;
    StartMoving();
}

// Each path reports exactly one outcome to the seat. Home is checked first, then stop points, then
// captures on the shared track; a landing in the home lane is a plain one.
void TokenScript::LandingRules() {
    PlayerScript& seat = *parentPlayerScript;
    if (currentPos == END_POS) {
        seat.OnTurnCompleted(false, true, false);
        MatchUi::PlaySound(MatchSound::TokenPass);
        if (InGameManager::instance) InGameManager::instance->ShowTokenWinAnimation();
        StartRoutine(WinAnimation());
        return;
    }
    if (currentPos <= BoardRules::LAST_SHARED_POS) {
        if (IsOnStopPoint()) {
            MatchUi::PlaySound(MatchSound::TokenSafeArea);
            StartRoutine(SafeAnimation());
            seat.OnTurnCompleted(false, false, false);
            return;
        }
        std::vector<TokenScript*> killed;
        InGameManager* manager = InGameManager::instance;
        // Bit b stands for token b % 4 of seat b / 4, so bit 6 is token 2 of seat 1. Sixteen bits
        // cover four seats of four tokens.
        for (int bit = 0; manager && captured_ && bit < 16; ++bit) {
            PlayerScript* victim = manager->playersScript[static_cast<size_t>(bit / 4)];
            TokenScript* token = victim && (captured_ & (1u << bit)) ? victim->tokens[static_cast<size_t>(bit % 4)] : nullptr;
            // One already on its way back to the yard is not started on a second walk.
            if (token && !token->isMovingTokenToHome) killed.push_back(token);
        }
        if (!killed.empty()) {
            seat.OnTurnCompleted(true, false, false);
            StartRoutine(KillAnimation(std::move(killed)));
        } else {
            seat.OnTurnCompleted(false, false, false);
        }
        return;
    }
    seat.OnTurnCompleted(false, false, false);
}

Routine TokenScript::KillAnimation(std::vector<TokenScript*> killed) {
    constexpr float d = 1.0f;
    // Marked before the first wait, so that clicks, corrections and SetPos leave the victims alone
    // until their walk back begins.
    for (TokenScript* k : killed) k->isMovingTokenToHome = true;
    const int savedLayer = Getlayer();
    SetLayer(kCaptureLayer);
    if (tokenSprite) {
        const Vec2 facePos = tokenSprite->position;
        const Vec2 faceScale = tokenSprite->scale;
        Tweens::MoveLocal(*tokenSprite, facePos + Vec2{0, 0.5f * kBoardUnit}, d);
        Tweens::Scale(*tokenSprite, faceScale * 1.4f, d);
        Tweens::RotateY(*tokenSprite, 1080.0f, d);
        co_await NextFrame();
        // Repeated a frame later, so a layer given to this token in the meantime does not stick
        // during the animation.
        SetLayer(kCaptureLayer);
        co_await Wait(d);
        Tweens::MoveLocal(*tokenSprite, facePos, 0.1f * d);
        Tweens::Scale(*tokenSprite, faceScale, 0.1f * d);
        co_await Wait(0.1 * d);
        tokenSprite->rotationY = 0;
        Tweens::PunchScale(*tokenSprite, faceScale * 0.4f, 1.0f, 10, 0.2f);
    } else {
        co_await NextFrame();
        co_await Wait(1.1 * d);
    }
    ShakeCamera(0.5f * d);
    for (TokenScript* k : killed) {
        // The mark must come off first: OnGotKilled returns at once while it is set. The walk back
        // sets it again.
        k->isMovingTokenToHome = false;
        k->OnGotKilled();
    }
    SetLayer(savedLayer);
    // Lets the one-second punch finish before RestoreFace ends the face's tweens.
    co_await Wait(1.1);
    RestoreFace();
    GetNode().scale = Vec2{1, 1};
}

Routine TokenScript::WinAnimation() {
    constexpr float d = 1.0f;
    ShakeCamera(d);
    if (!tokenSprite) co_return;
    const Vec2 faceScale = tokenSprite->scale;
    Tweens::Scale(*tokenSprite, faceScale * 1.3f, 0.5f);
    // 1080 degrees are three full turns, spread over the growing and the shrinking half second.
    Tweens::RotateY(*tokenSprite, 1080.0f, d);
    co_await Wait(0.5);
    Tweens::Scale(*tokenSprite, faceScale, 0.5f);
    co_await Wait(0.5);
    RestoreFace();
}

Routine TokenScript::SafeAnimation() {
    if (!tokenSprite) co_return;
    Tweens::PunchScale(*tokenSprite, tokenSprite->scale * 0.4f, 1.0f, 10, 0.2f);
    co_await NextFrame();
    co_await Wait(1.0);
    RestoreFace();
}

void TokenScript::ShakeCamera(float duration) {
    if (!InGameManager::instance) return;
    Node& rig = InGameManager::instance->GetNode();
    // A shake that is still running ends at its start first, so shakes never add up to a drift.
    Tweens::Kill(rig, true);
    // The strength is a tenth of a board unit, 19.2 reference pixels.
    Tweens::Shake(rig, duration, 0.1f * kBoardUnit, 10, 50);
}

void TokenScript::OnGotKilled() {
    if (isMovingTokenToHome) return;
    // The stopped walk never reaches its own clean-up, so the flag is cleared by hand here.
    walk_.Stop();
    isMovingToken = false;
    walkBack_ = StartRoutine(WalkBackToYard());
}

Routine TokenScript::WalkBackToYard() {
    isMovingTokenToHome = true;
    MatchUi::PlaySound(MatchSound::TokenKill);
    const std::vector<WayPoint>& route = parentPlayerScript->wayPoints;
    // Starts on the token's present square and ends on route[0]. From position 10 that is i = 9
    // down to 0, ten steps of 0.03 seconds, before the last move to the yard. After StopGame the
    // loop runs out without waiting.
    for (int i = currentPos - 1; i >= 0; --i) {
        if (!isMovingTokenToHome) continue;
        currentPos = i;
        if (i < static_cast<int>(route.size()))
            Tweens::Move(GetNode(), route[static_cast<size_t>(i)].pos, GameConstant::TOKEN_BACKWARD_SPEED);
        co_await Wait(0.03);
    }
    if (isMovingTokenToHome) {
        SetLayer(GameConstant::TOKEN_DEFAULT_LAYER_INDEX);
        currentPos = 0;
        Tweens::Move(GetNode(), initialPos, 0.02f);
        co_await Wait(0.02);
        Tweens::Scale(GetNode(), 1.0f, GameConstant::TOKEN_SCALE_SPEED).SetEase(Ease::OutBack);
        isMovingTokenToHome = false;
    } else {
        co_await NextFrame();
        isMovingTokenToHome = false;
    }
}

int TokenScript::GetGlobalPos() const {
    return BoardRules::GlobalPos(currentPos, parentPlayerScript ? parentPlayerScript->globalValue : 0);
}

// The default of -1 asks about the token's own position.
bool TokenScript::IsOnStopPoint(int pos) const { return BoardRules::IsStopPoint(pos < 0 ? currentPos : pos); }

void TokenScript::SetLayer(int layer) {
    if (tokenSprite) tokenSprite->order = layer;
    if (activeTokenEffectSprite) activeTokenEffectSprite->order = layer + 1;
}

int TokenScript::Getlayer() const { return tokenSprite && tokenSprite->order ? *tokenSprite->order : 0; }

void TokenScript::SetPos(Vec2 pos) {
    // A layout move now would pull the token off its way to the yard.
    if (isMovingTokenToHome) return;
    Tweens::Move(GetNode(), pos, GameConstant::TOKEN_SCALE_SPEED);
}

void TokenScript::SetScale(float scale) {
    Tweens::Scale(GetNode(), scale, GameConstant::TOKEN_SCALE_SPEED).SetEase(Ease::OutBack);
}

void TokenScript::ValidatePos(int pos) {
    // An equal position is skipped, which also keeps the offset of a token that shares its point
    // with others.
    if (IsTokenMoving() || pos == currentPos) return;
    PlaceAt(pos);
}

// The engine is told as well, so its next decision starts from the position shown. Positions count
// from 1 on the route: 1 is route[0], and 0 or less is the yard. Tweens are killed before the node
// is set, or a running move would carry it away again.
void TokenScript::PlaceAt(int pos) {
    currentPos = std::max(pos, 0);
    if (InGameManager::instance && parentPlayerScript)
        InGameManager::instance->EnginePlace(*parentPlayerScript, tokenId, currentPos);
    const std::vector<WayPoint>* route = parentPlayerScript ? &parentPlayerScript->wayPoints : nullptr;
    if (pos <= 0) {
        Tweens::Kill(GetNode());
        GetNode().SetWorldPosition(initialPos);
        SetLayer(GameConstant::TOKEN_DEFAULT_LAYER_INDEX);
        SetScale(1);
    } else if (route && pos <= static_cast<int>(route->size())) {
        const WayPoint& wp = (*route)[static_cast<size_t>(pos - 1)];
        Tweens::Kill(GetNode());
        GetNode().SetWorldPosition(wp.pos);
        SetLayer(wp.layer);
    }
}

void TokenScript::StopGame() {
    isMovingToken = false;
    isMovingTokenToHome = false;
    queuedMoves_.clear();
}

void TokenScript::OnPlayerLeft() {
    // A move still running would draw the token back from the place set next.
    Tweens::Kill(GetNode());
    GetNode().SetWorldPosition(Vec2{1000, 1000});
    currentPos = 0;
}

}  // namespace zentari
