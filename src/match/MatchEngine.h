#pragma once
// One offline match as a plain object with no scene: the seats and their participants, turn
// order, the offline die, legal moves, captures and stop points, the home stretch, the computer
// opponent's choice and its learning from the player's moves. Every step is reported as a
// MatchEvent; `--simulate` drives it bare, a scene can play each event before the next step.
//
//   engine.SetUpOffline(4, BoardColors::GREEN, localId);
//   engine.Start();
//   while (!engine.IsOver()) {
//       engine.Roll();
//       if (engine.AwaitingMove()) engine.Move(engine.IsLocal(engine.Current()) ? mine : engine.ChooseComputerMove());
//   }
#include <array>
#include <string>
#include <vector>

#include "match/ActionParameters.h"
#include "match/DiceNumber.h"
#include "match/MatchEvent.h"
#include "match/MatchRules.h"
#include "session/BoardColors.h"

namespace zentari {

class Random;

class MatchEngine {
public:
    struct Participant {
        std::string userId;
        std::string userName;
        BoardColors boardColor = BoardColors::BLUE;
    };
    struct SeatState {
        bool isPass = false;  // all four tokens home
        bool isLeft = false;
        DiceNumber diceResult = DiceNumber::ONE;
        int continuesSixAppearCount = 0;
        int participant = -1;  // index into Participants()
    };
    struct Stats {
        int turns = 0;
        int captures = 0;
        int tokensHome = 0;
        int moves = 0;
    };

    // `random` draws the dice and the computer's choices; `table` is the computer's action table,
    // which learns from the local player's moves (the caller stores it when it likes).
    MatchEngine(Random& random, ActionParameters& table);

    // Seats the participants as a practice match does: the local player at seat 0 with `color`,
    // "CPU_1".. after it; 2 players sit at seats 0 and 2, 3 players leave seat 3 empty.
    void SetUpOffline(int players, BoardColors color, const std::string& localUserId);
    // Seats given participants: participantOfSeat[s] indexes `participants`, -1 leaves seat s empty.
    void SetUpSeats(std::vector<Participant> participants, const std::array<int, 4>& participantOfSeat,
                    const std::string& localUserId);
    // The first turn goes to the seat after the local player's. With turns named elsewhere no turn
    // starts until BeginTurn.
    void Start();

    // Turns, dice and the opponents' moves come from elsewhere (the match server): the engine never
    // passes the turn itself; it checks each move, lands it and reports captures and finishers.
    void SetTurnsNamedElsewhere(bool named) { turnsNamedElsewhere_ = named; }
    bool TurnsNamedElsewhere() const { return turnsNamedElsewhere_; }
    // The named seat's turn starts (ready to roll).
    void BeginTurn(int seat);
    // A move decided elsewhere: `seat` moves `token` by `die` from where it stands, whatever the
    // engine expected. False when the rules do not let that token move by that die.
    bool ApplyMove(int seat, int token, DiceNumber die);
    // The seat's participant left: its tokens leave the board and it gets no more turns.
    void SetLeft(int seat);

    // The current seat rolls its offline die. Afterwards either a move is awaited, or (nothing
    // movable) the next turn has started.
    DiceNumber Roll();
    // The same with a value decided elsewhere (a server's roll).
    void RollValue(DiceNumber value);
    bool AwaitingRoll() const { return phase_ == Phase::AwaitRoll; }
    bool AwaitingMove() const { return phase_ == Phase::AwaitMove; }
    // Movable tokens of the current seat for its die, bit per token id.
    uint8_t Movable() const { return movable_; }
    // The token the player is spared the tap for, -1 when the choice matters.
    int DefaultToken() const;
    int ChooseComputerMove();
    // Moves a movable token of the current seat by its die: landing, captures, home, the outcome
    // and the next turn. False when the token may not move.
    bool Move(int token);

    // Puts a token on a route position at once (a server's correction, a test's board).
    void Place(int seat, int token, int pos);

    bool IsOver() const { return phase_ == Phase::Over; }
    // Started and not over: turns are being played.
    bool IsRunning() const { return phase_ != Phase::SetUp && phase_ != Phase::Over; }
    // The finishing order is complete (every participant but one has finished).
    bool IsDecided() const { return decided_; }
    // Turns go on after the match is decided (a scene plays on until its result screen opens);
    // by default the engine is over at once.
    void SetPlayOnAfterDecision(bool playOn) { playOnAfterDecision_ = playOn; }
    int Current() const { return current_; }
    bool IsLocal(int seat) const;
    const BoardState& Board() const { return board_; }
    const SeatState& Seat(int seat) const { return seats_[static_cast<size_t>(seat)]; }
    const std::vector<Participant>& Participants() const { return participants_; }
    // User ids, first finisher first.
    const std::vector<std::string>& WinnersList() const { return winnersList_; }
    const Stats& GetStats() const { return stats_; }

    // Events since the last ClearEvents, oldest first.
    const std::vector<MatchEvent>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }

private:
    enum class Phase { SetUp, AwaitTurn, AwaitRoll, AwaitMove, Over };
    void SwitchTurn(bool isPlayAgain);
    void OnTurnCompleted(bool isKilledAnyToken, bool isTokenPass, bool isTokenNotAvailableToMove);
    void OnPlayerWin(int seat);
    void Emit(MatchEvent::Kind kind, int token = -1);
    const std::string& UserId(int seat) const;

    Random& random_;
    ActionParameters& table_;
    BoardState board_;
    std::array<SeatState, 4> seats_{};
    std::vector<Participant> participants_;
    std::vector<std::string> winnersList_;
    std::vector<MatchEvent> events_;
    std::string localUserId_;
    int players_ = 0;
    int current_ = -1;
    uint8_t movable_ = 0;
    Phase phase_ = Phase::SetUp;
    bool decided_ = false;
    bool playOnAfterDecision_ = false;
    bool turnsNamedElsewhere_ = false;
    Stats stats_;
};

}  // namespace zentari
