/*
 * Runs the rules of a match as a phase machine without a scene. After set-up, Start opens the
 * first turn; each turn goes from AwaitRoll to AwaitMove, and OnTurnCompleted settles it and hands
 * on through SwitchTurn, until the phase is Over. When turns are named elsewhere, the machine
 * parks in AwaitTurn until BeginTurn or ApplyMove names a seat. What happens is queued in events_
 * for the caller to read and clear. A token's position is 0 before it is opened, 1 on its start
 * square and BoardRules::END_POS when home.
 */
#include "match/MatchEngine.h"

#include <algorithm>

#include "match/BoardRules.h"
#include "match/DiceGenerator.h"
#include "platform/Random.h"

namespace zentari {

MatchEngine::MatchEngine(Random& random, ActionParameters& table) : random_(random), table_(table) {
    events_.reserve(16);
}

void MatchEngine::SetUpOffline(int players, BoardColors color, const std::string& localUserId) {
    const int n = std::clamp(players, 2, 4);
    std::vector<Participant> participants;
    for (int i = 0; i < n; ++i) {
        Participant p;
        if (i == 0) {
            p.userId = localUserId;
            p.userName = "You";
        } else {
            // Computer ids are negative numbers: "-99", "-98" and "-97".
            p.userId = std::to_string(i - 100);
            p.userName = "CPU_" + std::to_string(i);
        }
        participants.push_back(std::move(p));
    }
    std::array<int, 4> participantOfSeat{0, 1, 2, 3};
    // Two players sit on seats 0 and 2, with an empty seat between them on either side.
    if (n == 2) participantOfSeat = {0, -1, 1, -1};
    if (n == 3) participantOfSeat = {0, 1, 2, -1};
    // The colour advances over empty seats too, so it stays tied to the seat: with colour 1 and
    // two players, seat 0 gets 1 and seat 2 gets 3.
    int c = static_cast<int>(color) & 3;
    for (int s = 0; s < 4; ++s, c = (c + 1) % 4)
        if (participantOfSeat[static_cast<size_t>(s)] >= 0)
            participants[static_cast<size_t>(participantOfSeat[static_cast<size_t>(s)])].boardColor =
                static_cast<BoardColors>(c);
    SetUpSeats(std::move(participants), participantOfSeat, localUserId);
}

// Entry s of participantOfSeat is an index into participants; a negative or too large one leaves
// seat s empty. Board, winners, events and counters are all reset, so the engine can be set up
// again for another match, but turnsNamedElsewhere_ and playOnAfterDecision_ keep their values.
void MatchEngine::SetUpSeats(std::vector<Participant> participants, const std::array<int, 4>& participantOfSeat,
                             const std::string& localUserId) {
    participants_ = std::move(participants);
    players_ = static_cast<int>(participants_.size());
    localUserId_ = localUserId;
    for (int s = 0; s < 4; ++s) {
        const size_t i = static_cast<size_t>(s);
        board_.seats[i] = BoardState::Seat{};
        seats_[i] = SeatState{};
        board_.seats[i].globalValue = BoardRules::SEAT_OFFSET * s;
        const int p = participantOfSeat[i];
        if (p >= 0 && p < players_) {
            board_.seats[i].exists = true;
            board_.seats[i].owner = p;
            seats_[i].participant = p;
        }
    }
    winnersList_.clear();
    events_.clear();
    stats_ = Stats{};
    current_ = -1;
    movable_ = 0;
    phase_ = Phase::SetUp;
    decided_ = false;
}

void MatchEngine::Start() {
    current_ = -1;
    if (turnsNamedElsewhere_) {
        phase_ = Phase::AwaitTurn;
        return;
    }
    // The local seat is only the starting point of the search: SwitchTurn(false) moves on from it,
    // so NextSeat decides who opens.
    for (int s = 0; s < 4; ++s)
        if (board_.seats[static_cast<size_t>(s)].exists && IsLocal(s)) current_ = s;
    SwitchTurn(false);
}

// Accepts a seat in whatever running phase the engine is in, so a turn still in progress is
// dropped along with its movable tokens.
void MatchEngine::BeginTurn(int seat) {
    if (!IsRunning() || seat < 0 || seat > 3 || !board_.seats[static_cast<size_t>(seat)].exists) return;
    current_ = seat;
    ++stats_.turns;
    movable_ = 0;
    phase_ = Phase::AwaitRoll;
    Emit(MatchEvent::Kind::TurnStarted);
}

bool MatchEngine::ApplyMove(int seat, int token, DiceNumber die) {
    if (!IsRunning() || seat < 0 || seat > 3 || token < 0 || token > 3 || !board_.seats[static_cast<size_t>(seat)].exists)
        return false;
    // If the engine already waits for this seat with this die, the mask from the roll is kept.
    // Otherwise seat and die are forced, without counting a turn or emitting TurnStarted or
    // DiceRolled. Move still checks the token against the mask, so a refused one returns false and
    // leaves the engine waiting on this seat.
    if (current_ != seat || phase_ != Phase::AwaitMove || seats_[static_cast<size_t>(seat)].diceResult != die) {
        current_ = seat;
        seats_[static_cast<size_t>(seat)].diceResult = die;
        movable_ = MatchRules::MovableMask(board_.seats[static_cast<size_t>(seat)], die);
        phase_ = Phase::AwaitMove;
    }
    return Move(token);
}

// Puts the seat's tokens back to 0 and makes later turn switches skip it. It does not pass the
// turn on itself.
void MatchEngine::SetLeft(int seat) {
    if (seat < 0 || seat > 3) return;
    seats_[static_cast<size_t>(seat)].isLeft = true;
    board_.seats[static_cast<size_t>(seat)].pos = {};
}

// Sets the position only: no event, no capture, and a movable mask already worked out is not
// refreshed.
void MatchEngine::Place(int seat, int token, int pos) {
    if (seat < 0 || seat > 3 || token < 0 || token > 3) return;
    board_.seats[static_cast<size_t>(seat)].pos[static_cast<size_t>(token)] = std::clamp(pos, 0, BoardRules::END_POS);
}

bool MatchEngine::IsLocal(int seat) const {
    if (seat < 0 || seat > 3 || !board_.seats[static_cast<size_t>(seat)].exists) return false;
    return UserId(seat) == localUserId_;
}

// The seat must have a participant; IsLocal checks `exists` first for this reason.
const std::string& MatchEngine::UserId(int seat) const {
    return participants_[static_cast<size_t>(seats_[static_cast<size_t>(seat)].participant)].userId;
}

// Stamps the event with the current seat and its last die, so it has to run before current_ moves
// on. Callers add details such as from, to or delay through events_.back() right afterwards.
void MatchEngine::Emit(MatchEvent::Kind kind, int token) {
    MatchEvent e;
    e.kind = kind;
    e.seat = static_cast<int8_t>(current_);
    e.token = static_cast<int8_t>(token);
    if (current_ >= 0) e.die = seats_[static_cast<size_t>(current_)].diceResult;
    events_.push_back(e);
}

void MatchEngine::SwitchTurn(bool isPlayAgain) {
    if (phase_ == Phase::Over) return;
    // Here isPlayAgain has no effect: even an earned extra turn waits to be named.
    if (turnsNamedElsewhere_) {
        movable_ = 0;
        phase_ = Phase::AwaitTurn;
        return;
    }
    // Playing again keeps current_, yet it still counts as a turn and emits its own TurnStarted.
    if (!isPlayAgain) {
        current_ = MatchRules::NextSeat(current_, [this](int s) {
            const size_t i = static_cast<size_t>(s);
            return board_.seats[i].exists && !seats_[i].isPass && !seats_[i].isLeft;
        });
    }
    // No seat is left to play. MatchEnded is emitted only if OnPlayerWin has not already done so.
    if (current_ < 0) {
        phase_ = Phase::Over;
        if (!decided_) Emit(MatchEvent::Kind::MatchEnded);
        decided_ = true;
        return;
    }
    ++stats_.turns;
    Emit(MatchEvent::Kind::TurnStarted);
    // A computer seat thinks for 1 to 2 s before it rolls.
    if (!IsLocal(current_)) events_.back().delay = random_.Range(1.0f, 2.0f);
    movable_ = 0;
    phase_ = Phase::AwaitRoll;
}

DiceNumber MatchEngine::Roll() {
    // Out of phase, ONE is just a filler: nothing is rolled, stored or emitted.
    if (phase_ != Phase::AwaitRoll) return DiceNumber::ONE;
    SeatState& seat = seats_[static_cast<size_t>(current_)];
    const auto& pos = board_.seats[static_cast<size_t>(current_)].pos;
    // Tokens already home count as out too, since their position is above 0.
    const bool tokenOut = std::any_of(pos.begin(), pos.end(), [](int p) { return p > 0; });
    const DiceNumber value = DiceGenerator::GetDiceNumber(random_, seat.continuesSixAppearCount, false, tokenOut);
    RollValue(value);
    return value;
}

void MatchEngine::RollValue(DiceNumber value) {
    if (phase_ != Phase::AwaitRoll) return;
    seats_[static_cast<size_t>(current_)].diceResult = value;
    Emit(MatchEvent::Kind::DiceRolled);
    movable_ = MatchRules::MovableMask(board_.seats[static_cast<size_t>(current_)], value);
    if (movable_ == 0) {
        Emit(MatchEvent::Kind::NoMove);
        // The third argument cancels any extra turn, so even a six that no token can use passes
        // the turn. The phase is set by that call, hence the return before AwaitMove.
        OnTurnCompleted(false, false, true);
        return;
    }
    phase_ = Phase::AwaitMove;
}

int MatchEngine::DefaultToken() const {
    if (phase_ != Phase::AwaitMove) return -1;
    return MatchRules::DefaultToken(board_.seats[static_cast<size_t>(current_)], movable_);
}

// Only picks, without moving anything; the caller hands the result to Move. It may use up random
// draws, so it should be called once per move.
int MatchEngine::ChooseComputerMove() {
    if (phase_ != Phase::AwaitMove) return -1;
    const DiceNumber die = seats_[static_cast<size_t>(current_)].diceResult;
    const TokenStats stats = MatchRules::ClassifyTokens(board_, current_, die);
    const int choice = MatchRules::ChooseComputerToken(stats, table_, board_, current_, random_);
    if (choice >= 0 && (movable_ & (1u << choice))) return choice;
    // A pick the movement rule refuses falls back to the first movable token, so the turn ends.
    for (int t = 0; t < 4; ++t)
        if (movable_ & (1u << t)) return t;
    return -1;
}

bool MatchEngine::Move(int token) {
    if (phase_ != Phase::AwaitMove || token < 0 || token > 3 || !(movable_ & (1u << token))) return false;
    const size_t s = static_cast<size_t>(current_);
    const DiceNumber die = seats_[s].diceResult;
    // Must come before the position changes, because the tokens are classified on the board the
    // player chose from.
    if (IsLocal(current_)) MatchRules::LearnPlayerChoice(table_, MatchRules::ClassifyTokens(board_, current_, die), token);
    int& pos = board_.seats[s].pos[static_cast<size_t>(token)];
    const int from = pos;
    // The die does not matter when opening: 0 goes to 1. Otherwise a token on 10 with a face value
    // of 4 goes to 14.
    pos = from == 0 ? 1 : from + FaceValue(die);  // opening puts the token on its start square
    ++stats_.moves;
    Emit(MatchEvent::Kind::TokenMoved, token);
    // Filled in at once, while TokenMoved is still the last event in the queue.
    events_.back().from = static_cast<int8_t>(from);
    events_.back().to = static_cast<int8_t>(pos);
    movable_ = 0;
    // A token reaching home ends the turn here, so no captures are looked for on that square.
    if (pos == BoardRules::END_POS) {
        Emit(MatchEvent::Kind::TokenHome, token);
        OnTurnCompleted(false, true, false);
        return true;
    }
    const CaptureMask captured = MatchRules::Captures(board_, current_, pos);
    if (captured) {
        // Bit 9, for example, is seat 2, token 1, which goes back to 0.
        for (int bit = 0; bit < 16; ++bit)
            if (captured & (1u << bit)) board_.seats[static_cast<size_t>(bit / 4)].pos[static_cast<size_t>(bit % 4)] = 0;
        Emit(MatchEvent::Kind::TokensCaptured, token);
        events_.back().captured = captured;
    }
    OnTurnCompleted(captured != 0, false, false);
    return true;
}

void MatchEngine::OnTurnCompleted(bool isKilledAnyToken, bool isTokenPass, bool isTokenNotAvailableToMove) {
    // Counts moves that captured, not tokens: taking two at once adds one.
    if (isKilledAnyToken) ++stats_.captures;
    if (isTokenPass) ++stats_.tokensHome;
    const size_t s = static_cast<size_t>(current_);
    const auto& pos = board_.seats[s].pos;
    const bool allHome = std::all_of(pos.begin(), pos.end(), [](int p) { return p == BoardRules::END_POS; });
    // isPass keeps a seat from finishing twice.
    if (allHome && !seats_[s].isPass) OnPlayerWin(current_);
    if (phase_ == Phase::Over) return;
    const bool earned = seats_[s].diceResult == DiceNumber::SIX || isKilledAnyToken || isTokenPass;
    // A seat that has just finished gets no extra turn, even when a six brought its last token
    // home.
    SwitchTurn(earned && !isTokenNotAvailableToMove && !seats_[s].isPass);
}

void MatchEngine::OnPlayerWin(int seat) {
    seats_[static_cast<size_t>(seat)].isPass = true;
    const std::string& id = UserId(seat);
    // Each user id is listed once, in finishing order.
    if (std::find(winnersList_.begin(), winnersList_.end(), id) == winnersList_.end()) winnersList_.push_back(id);
    Emit(MatchEvent::Kind::SeatFinished);
    // The match ends as soon as only one participant is left unfinished.
    if (!decided_ && !turnsNamedElsewhere_ && static_cast<int>(winnersList_.size()) >= players_ - 1) {
        decided_ = true;
        if (!playOnAfterDecision_) phase_ = Phase::Over;
        Emit(MatchEvent::Kind::MatchEnded);
    }
}

}  // namespace zentari
