#pragma once
// One token: its route position, the walk square by square, the landing (home, stop point,
// capture, as the match's rules engine decided it) and the walk back to the yard when captured.
//
// Node layout: the token node carries the collider tagged "Tokens"; its child "Token" is the
// face and the face's child "ActiveTokenEffect" the highlight of a movable token.
#include <deque>
#include <string>

#include "match/DiceNumber.h"
#include "match/MatchRules.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "session/BoardColors.h"

namespace zentari {

class Node;
class PlayerScript;

class TokenScript : public Component {
public:
    static constexpr int END_POS = 57;
    static constexpr const char* TOKEN_TAG = "Tokens";

    Node* tokenSprite = nullptr;               // the face, child "Token"
    Node* activeTokenEffectSprite = nullptr;   // child "ActiveTokenEffect" of the face
    bool tokenActiveJumpEffectAnimator = false;  // the jump of a movable token is playing
    Vec2 animatorInitialPos;
    Vec2 animatorInitialScale{1, 1};
    bool canMoveThisToken = false;
    int currentPos = 0;
    Vec2 initialPos;  // yard place (world)
    PlayerScript* parentPlayerScript = nullptr;
    int tokenId = 0;
    bool isMovingToken = false;
    bool isMovingTokenToHome = false;

    void Init(PlayerScript& seat, const std::string& tokenPicture, int id, BoardColors color);

    void ToggleMovableToken(bool show);
    bool IsActive() const { return canMoveThisToken; }
    void OnClickOnToken(bool isMoveThroughScript);
    void OnGotKilled();
    int GetGlobalPos() const;
    int GetCurrentPos() const { return currentPos; }
    PlayerScript* GetParentScript() const { return parentPlayerScript; }
    bool IsOnStopPoint(int pos = -1) const;
    bool IsInHomeLane() const { return currentPos > 51; }
    void ResetTurn() { ToggleMovableToken(false); }
    void SetLayer(int layer);
    int Getlayer() const;
    void SetPos(Vec2 pos);
    void SetScale(float scale);
    void ResetScale() { SetScale(1); }
    // A move waiting for this token's walk counts as moving: a server correction must not put the
    // token ahead of a move that is still to be shown.
    bool IsTokenMoving() const { return isMovingToken || isMovingTokenToHome || !queuedMoves_.empty(); }
    void ValidatePos(int pos);
    void StopGame();
    void OnPlayerLeft();

    // Drops the token on a route position at once, without walking (board set-up in tests and
    // server corrections).
    void PlaceAt(int pos);

private:
    Routine Walk(int stepsToMove);
    Routine WalkBackToYard();
    Routine KillAnimation(std::vector<TokenScript*> killed);
    Routine WinAnimation();
    Routine SafeAnimation();
    Routine JumpLoop();
    void StartMoving();
    void StartQueuedMove();
    void LandingRules();
    void RestoreFace();
    void ShakeCamera(float duration);

    CaptureMask captured_ = 0;  // whom the rules engine took at this walk's landing
    // Relayed moves of this token that arrived while it still walked, with their dice: a link that
    // delivers several events at once must not lose one. Played in order once the walk ends.
    std::deque<DiceNumber> queuedMoves_;
    RoutineHandle walk_;
    RoutineHandle walkBack_;
    RoutineHandle jump_;
};

}  // namespace zentari
