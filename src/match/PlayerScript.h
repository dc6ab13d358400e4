#pragma once
// One seat at the board: the participant, four tokens, the die and the seat panel. Plays a turn
// as the match's rules engine decides it, from its start to the report of its outcome.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "match/DiceNumber.h"
#include "match/WayPoint.h"
#include "platform/Component.h"
#include "platform/Geometry.h"
#include "session/BoardColors.h"
#include "session/PlayerDetails.h"

namespace zentari {

class DiceScript;
class InGameManager;
class Node;
class TokenScript;

class PlayerScript : public Component {
public:
    ~PlayerScript() override;

    // The name's colour on a seat colour's panel (at least 4.5:1 against it).
    static Color NameColour(BoardColors colour);

    PlayerDetails playerDetails;
    std::array<TokenScript*, 4> tokens{};
    std::vector<WayPoint> wayPoints;
    DiceScript* dice = nullptr;
    Node* profileImage = nullptr;
    Node* timerBar = nullptr;
    Node* playerName = nullptr;
    bool isPass = false;
    bool isLeft = false;
    DiceNumber diceResult = DiceNumber::ONE;
    int globalValue = 0;
    int turnRemainingTime = 0;
    Node* turnGlowAnimation = nullptr;
    Node* leftImage = nullptr;
    Node* messagePopUp = nullptr;
    Node* playerUI = nullptr;
    std::vector<Node*> lifeImages;
    BoardColors color = BoardColors::BLUE;

    void Init(const PlayerDetails& participant, const std::string& tokenPicture, int globalValueOfSeat,
              std::vector<WayPoint> route, BoardColors colour, Node* panel, const std::string& leftMarkPicture);

    void OnTurnStarted();
    void OnDiceNumberFound(DiceNumber value);
    // Shown: highlights the tokens the rules engine lets move now, and with none completes the
    // turn. Hidden: clears every highlight.
    void ToggleMovableToken(bool show);
    void OnTurnCompleted(bool isKilledAnyToken, bool isTokenPass, bool isTokenNotAvailableToMove);
    void ResetTurn();
    void OnDiceRollEventFound(DiceNumber value);
    void OnTokenMoveEventFound(int tokenId, DiceNumber value);
    void ShowRemainingTime(float seconds);
    void UpdateLife(int lives);
    void OnPlayerLeft();
    void UpdatedPlayerProfile(const std::string& picturePath);
    void UpdatedPlayerProfile(ImagePtr picture);
    bool IsMe() const;
    bool IsAvailable() const { return !isPass && !isLeft; }
    bool IsLeft() const { return isLeft; }
    bool IsWon() const { return isPass; }
    PlayerDetails& GetPlayerData() { return playerDetails; }
    const std::array<TokenScript*, 4>& GetAllTokens() const { return tokens; }
    DiceNumber GetDiceResult() const { return diceResult; }
    DiceScript* GetDice() const { return dice; }
    const std::vector<WayPoint>& GetWayPoint() const { return wayPoints; }
    int GetGlobalValue() const { return globalValue; }
    Node* GetMessagePopUp() const { return messagePopUp; }
    Vec2 GetGiftPos() const;
    bool IsTimeAvailableToPlay() const { return turnRemainingTime > 0; }
    void OnClickOnGift();
    void OnClickOnChat();
    void StopGame();
    void DestroyPlayerObject();

    // The offline die of this seat, as the rules engine rolls it; none when it is not this seat's
    // roll.
    std::optional<DiceNumber> GetDiceNumber();
    bool AnyTokenMoving() const;
    // A die result waits here until the seat's tokens are at rest.
    bool IsEvaluationPending() const { return evaluationPending_; }

private:
    void EvaluateDiceResult(DiceNumber value);
    void OnPlayerWin();
    Routine ComputerRoll(float delay);
    Routine EvaluateWhenAtRest(DiceNumber value);
    int HighlightMovable();
    bool evaluationPending_ = false;
    RoutineHandle pendingEvaluation_;
    RoutineHandle computerRoll_;
};

}  // namespace zentari
