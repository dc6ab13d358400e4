#pragma once
// The match driver, one per match scene: lays the board out (seats, colours, routes), switches
// turns, finds tokens on a square, records finishers and opens the result screen, shows the home
// celebration, re-lays shared squares, stops the match and leaves the table.
//
// It sits on the match scene's root node and binds the board by name under it:
//   "Board" (picture), "Background", "WayPoints/Main/<k>" (52 markers named by drawing layer),
//   "WayPoints/Home<s>/<k>" (6 per seat), "Seats/<s>" (seat objects), "Panels/<s>" (seat panels),
//   "TokenAnimation" (home celebration), "Layouts/Horizontal" and "Layouts/Vertical".
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match/ActionParameters.h"
#include "match/DiceNumber.h"
#include "match/MatchEngine.h"
#include "match/DiceTally.h"
#include "match/WayPoint.h"
#include "match/TokenPos.h"
#include "platform/Component.h"
#include "platform/Hook.h"
#include "platform/Random.h"
#include "session/BoardColors.h"
#include "session/MatchDetails.h"

namespace zentari {

class Node;
class PlayerScript;
class TokenScript;

class InGameManager : public Component {
public:
    static InGameManager* instance;             // set by the constructor, cleared by the destructor
    static PlayerScript* targetPlayerForGift;   // cleared when its match ends

    // What the dice check of an online match came to, for the result screen.
    struct DiceVerdict {
        enum class Outcome { None, Held, Failed } outcome = Outcome::None;
        std::string failure;  // the check that failed
    };

    // What the match-server link adds to a match; every entry is empty offline.
    struct OnlineHooks {
        Hook<void()> fetchUserData;      // after Init
        Hook<void()> setGameRunning;     // link state to Game_Running
        Hook<void()> syncTokenPos;       // apply the server's latest token positions
        Hook<void()> leaveTable;         // farewell to the match server
        Hook<bool()> requestsPending;    // requests queued on the link, not yet handed to the connection
        Hook<void()> resetConnection;
        Hook<bool()> hasLink;            // the link exists and is live
        Hook<void(const std::string& state, int tokenId)> sendTokenMoveEvent;
        Hook<void(int diceNumber)> sendDiceRequest;  // DiceNumber value 0..5
        Hook<DiceVerdict()> diceVerdict;
    };

    // Counters of the running match (for the simulation and its tests).
    struct MatchStats {
        int turns = 0;
        int captures = 0;
        int tokensHome = 0;
    };

    InGameManager();
    ~InGameManager() override;

    std::array<PlayerScript*, 4> playersScript{};
    std::vector<WayPoint> mainWayPoints;
    std::array<std::vector<WayPoint>, 4> childWayPoint;
    std::array<Node*, 4> playerBoardUI{};
    Node* board = nullptr;
    Node* background = nullptr;
    std::array<std::string, 4> boardSprites;
    std::array<std::string, 4> tokenSprites;
    std::array<std::string, 4> leftPlayerSprites;
    std::array<std::string, 4> playerProfileSprites;
    bool isBoardInitialised = false;
    PlayerScript* currentPlayer = nullptr;
    PlayerScript* myPlayerObject = nullptr;
    TokenPos tokenPos;  // the server's latest token positions, one entry per seat (online)
    Node* tokenAnimation = nullptr;
    bool isGameEnded = false;
    bool isBotWinner = false;
    int dicenumber1 = 1;
    Node* horizontalLayout = nullptr;
    Node* verticalLayout = nullptr;
    OnlineHooks online;
    MatchStats stats;
    DiceTally diceTally;  // every roll of the match, for the result screen
    // False: the scene's first frame does not set the match up (tests and tools do it themselves).
    bool autoStart = true;
    // The seed of an offline match's dice and computer choices; unset, one is drawn from the host.
    std::optional<uint64_t> matchSeed;
    // Sees every event of the offline rules engine as the scene takes it, oldest first.
    std::function<void(const MatchEvent&)> onMatchEvent;

    // The match record: the session's when there is one, else this driver's own copy.
    MatchDetails& Match();
    void SetLocalMatch(const MatchDetails& details) { localMatch_ = details; }
    // The signed-in account's id ("" when nobody is signed in or there is no session).
    std::string LocalUserId() const;
    Random& GetRandom();

    // Scene start-up (runs once, on the scene's first frame).
    void Start() override;
    void Init(MatchDetails& matchDetails);
    void InitializeBoard(MatchDetails& matchDetails);
    std::vector<WayPoint> GetWayPoint(int seat) const;
    PlayerScript* GetPlayerObject(const std::string& userId) const;
    PlayerScript* GetMyPlayerObject();
    std::string GetPlayerProfileBg(BoardColors color) const;
    void AdjustBackground();
    void Update(float dt) override;
    // Before the match server seats the players: hides the seat panels a match of that size
    // does not use.
    void HideSeatsNotPlayed(int players);

    // Offline the rules engine has decided who plays next (and whether the seat plays again);
    // online the match server names the seat.
    void SwitchTurn(bool isPlayAgain, const std::string& userIdWhosTurn = "");
    void OnPlayerWin(const std::string& userId);
    void ShowWinnerScreen();
    void ShowTokenWinAnimation();
    void ValidateTokensOnSamePos();
    void ManagePlayersOnSamePos();
    void LoadMainMenu();
    void StopGame();

    PlayerScript* GetCurrentPlayer() const { return currentPlayer; }
    const std::array<PlayerScript*, 4>& GetAllPlayers() const { return playersScript; }
    bool IsGameEnded() const { return isGameEnded; }
    bool IsBotWinner() const { return isBotWinner; }
    // True once the result screen was asked for and its 2 s delay has passed.
    bool IsResultShown() const { return resultShown_; }
    bool IsLeaving() const { return leaving_; }

    // The rules of the match, seated as the board is. Offline it decides turn order, dice, legal
    // moves, landings and the computer's choice; online the match server names turns, dice and the
    // opponents' moves and the engine checks and lands them. The seats and tokens only play what it
    // reports. Null only when the board has nobody to seat; then no move is played.
    MatchEngine* Engine() { return engine_.get(); }
    bool EngineDrives() const { return engine_ && engine_->IsRunning(); }
    int SeatIndex(const PlayerScript& seat) const;
    // The engine's roll for `seat` when it is that seat's turn to roll.
    std::optional<DiceNumber> EngineRoll(const PlayerScript& seat);
    // A die value decided by the match server for `seat` (online).
    void EngineRollValue(const PlayerScript& seat, DiceNumber value);
    // A token put somewhere at once (the server's position, a test's board).
    void EnginePlace(const PlayerScript& seat, int token, int pos);
    void EngineSeatLeft(const PlayerScript& seat);
    // Tokens of `seat` the engine lets move now, bit per token id (0 when it is not the seat's move).
    uint8_t EngineMovable(const PlayerScript& seat) const;
    // The engine moves `token` of `seat`; the tokens it captured there (bit 4 x seat + token), or
    // none when the engine refuses the move.
    std::optional<CaptureMask> EngineMove(const PlayerScript& seat, int token);
    // The computer's thinking time before the current seat rolls, as the engine drew it.
    float TurnDelay() const { return turnDelay_; }

    // Scene start-up pieces, public so tests can build a board without the first frame.
    void BindScene();
    void CreateOfflineParticipants(MatchDetails& matchDetails);

private:
    Vec2 backgroundFor_{-1, -1};  // the screen size the background was last fitted to
    Routine SwitchTurnRoutine(std::string userIdWhosTurn);
    Routine WinnerScreenRoutine();
    Routine TokenWinRoutine();
    Routine LeaveRoutine();
    void LogMatchEvent(const std::string& event, const std::string& parameter);
    void CreateEngine(const MatchDetails& matchDetails, const std::array<int, 4>& participantOfSeat);
    void TakeEngineEvents();

    MatchDetails localMatch_;
    Random ownRandom_;
    Random engineRandom_;
    ActionParameters ownTable_;  // the engine's table when there is no computer opponent object
    std::unique_ptr<MatchEngine> engine_;
    float turnDelay_ = 0;
    bool bound_ = false;
    bool started_ = false;
    bool winnerScreenRequested_ = false;
    bool resultShown_ = false;
    bool leaving_ = false;
    RoutineHandle celebration_;
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
