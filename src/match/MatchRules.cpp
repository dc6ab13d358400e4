/*
 * Decides which tokens may move, which one the computer picks and which ones a landing captures,
 * working on board data handed in by the caller. For a computer's choice, ClassifyTokens sorts a
 * seat's tokens into situation lists for the die, and ChooseComputerToken walks those lists with
 * the ratios in the action table. LearnPlayerChoice raises the same ratios from the same kind of
 * lists, so they must be built before the move changes the board. Nothing is kept here between
 * calls.
 */
#include "match/MatchRules.h"

#include "match/BoardRules.h"
#include "platform/Random.h"

namespace zentari {

int TokenList::Count(int id) const {
    int n = 0;
    for (uint8_t i = 0; i < size; ++i) n += ids[i] == id ? 1 : 0;
    return n;
}

// Distance runs forward only, so a negative difference wraps round the track: from 50 to 3 gives
// -47 + 52 = 5, while 3 to 50 gives 47. The same square gives 0, which callers must tell apart
// from the -1 for a token off the track.
int MatchRules::TokenDistance(int fromGlobal, int toGlobal) {
    if (fromGlobal < 0 || toGlobal < 0) return -1;
    int d = toGlobal - fromGlobal;
    if (d < 0) d += BoardRules::SHARED_MARKERS;
    return d;
}

TokenStats MatchRules::ClassifyTokens(const BoardState& board, int seat, DiceNumber die) {
    TokenStats stats;
    const BoardState::Seat& me = board.seats[static_cast<size_t>(seat)];
    const int v = FaceValue(die);
    for (int t = 0; t < 4; ++t) {
        const int pos = me.pos[static_cast<size_t>(t)];
        if (pos == 0) {
            if (die == DiceNumber::SIX) {
                stats[ActionStates::Open].push_back(t);
                stats[ActionStates::Movables].push_back(t);
            }
        } else if (pos <= BoardRules::LAST_SHARED_POS) {
            stats[ActionStates::Movables].push_back(t);
            // The distance left before the move decides the list: more than 6 steps from END_POS
            // counts as a normal token, 6 or fewer as a winning one.
            if (BoardRules::IsStopPoint(pos + v))
                stats[BoardRules::END_POS - pos > 6 ? ActionStates::NormalTokenToSafe : ActionStates::WinningTokenToSafe]
                    .push_back(t);
            const int mine = BoardRules::GlobalPos(pos, me.globalValue);
            for (const BoardState::Seat& other : board.seats) {
                if (!other.exists || other.owner == me.owner) continue;
                for (int op : other.pos) {
                    if (BoardRules::IsStopPoint(op)) continue;
                    const int theirs = BoardRules::GlobalPos(op, other.globalValue);
                    const int d = TokenDistance(mine, theirs);
                    // With the token on square 10, an opponent on 14 and a die of 4, d is 4 and
                    // the token goes to Kill; a die of 3 puts it in Chase. One entry is added per
                    // opposing token, so two on square 14 list it twice.
                    if (d > 0) {
                        if (d == v) stats[ActionStates::Kill].push_back(t);
                        else if (d <= 7) stats[ActionStates::Chase].push_back(t);
                    }
                    // Measured the other way round: an opponent 1 to 7 squares behind is a threat,
                    // whatever the die shows.
                    const int e = TokenDistance(theirs, mine);
                    if (e >= 1 && e <= 7) {
                        stats[ActionStates::InDangerOnNormalPos].push_back(t);
                        if (BoardRules::END_POS - pos <= 6) stats[ActionStates::InDangerOnWinningPos].push_back(t);
                    }
                }
            }
        } else {
            // The home lane needs an exact finish: a die that would carry the token past END_POS
            // leaves it out of both lists.
            if (pos + v <= BoardRules::END_POS) stats[ActionStates::Movables].push_back(t);
            if (pos + v == BoardRules::END_POS) stats[ActionStates::Pass].push_back(t);
        }
    }
    return stats;
}

int MatchRules::ChooseComputerToken(const TokenStats& stats, const ActionParameters& table, const BoardState& board,
                                    int seat, Random& random) {
    static constexpr ActionStates kOrder[] = {
        ActionStates::Open, ActionStates::Kill, ActionStates::Pass, ActionStates::InDangerOnWinningPos,
        ActionStates::WinningTokenToSafe, ActionStates::NormalTokenToSafe, ActionStates::InDangerOnNormalPos,
        ActionStates::Chase};
    for (ActionStates state : kOrder) {
        const TokenList& list = stats[state];
        if (list.empty()) continue;
        const auto& row = table[state];
        // A row never offered (column 1 = 0) gives an infinite chance, or none for 0 / 0.
        const int r = random.RangeInclusive(0, 99);
        // A row of 30 / 40 gives 75, so it is taken for r from 0 to 75; a row of 0 / 10 is taken
        // only when r is 0. The draw above is made even when column 1 is 0, which keeps the random
        // sequence independent of that case.
        bool take;
        if (row[1] == 0) take = row[0] > 0;
        else take = static_cast<double>(row[0]) / static_cast<double>(row[1]) * 100.0 >= r;
        if (take) return list[random.Range(0, list.size)];
    }
    const TokenList& movables = stats[ActionStates::Movables];
    if (movables.empty()) return -1;
    const auto& pos = board.seats[static_cast<size_t>(seat)].pos;
    int best = movables[0];
    // The fallback takes the token furthest along its route. The strict comparison keeps the first
    // listed on a tie, which is the lowest id because ClassifyTokens goes through tokens in order.
    for (int i = 0; i < movables.size; ++i)
        if (pos[static_cast<size_t>(movables[i])] > pos[static_cast<size_t>(best)]) best = movables[i];
    return best;
}

void MatchRules::LearnPlayerChoice(ActionParameters& table, const TokenStats& stats, int token) {
    for (size_t i = 0; i < stats.lists.size(); ++i) {
        const TokenList& list = stats.lists[i];
        // Column 0 grows by the number of entries the token has in the list, column 1 by one per
        // filled list. A token listed twice under Kill therefore adds 2 and 1.
        table.actions[i][0] += list.Count(token);
        if (!list.empty()) ++table.actions[i][1];
    }
}

// Only the seat's globalValue is read from its own entry, so the result is the same before and
// after the moving token is placed. Token 1 of seat 2 sets bit 4 x 2 + 1 = 9.
CaptureMask MatchRules::Captures(const BoardState& board, int seat, int pos) {
    if (pos < 1 || pos > BoardRules::LAST_SHARED_POS || BoardRules::IsStopPoint(pos)) return 0;
    const BoardState::Seat& me = board.seats[static_cast<size_t>(seat)];
    const int square = BoardRules::GlobalPos(pos, me.globalValue);
    CaptureMask captured = 0;
    for (int s = 0; s < 4; ++s) {
        const BoardState::Seat& other = board.seats[static_cast<size_t>(s)];
        if (s == seat || !other.exists) continue;
        for (int t = 0; t < 4; ++t)
            if (BoardRules::GlobalPos(other.pos[static_cast<size_t>(t)], other.globalValue) == square)
                captured = static_cast<CaptureMask>(captured | (1u << (4 * s + t)));
    }
    return captured;
}

uint8_t MatchRules::MovableMask(const BoardState::Seat& seat, DiceNumber die) {
    uint8_t mask = 0;
    for (int t = 0; t < 4; ++t)
        if (BoardRules::CanMove(seat.pos[static_cast<size_t>(t)], die)) mask = static_cast<uint8_t>(mask | (1u << t));
    return mask;
}

// With tokens on 0, 0, 0 and 14, a mask of all four returns -1 since 14 differs from 0; a mask of
// token 3 alone returns 3. Among tokens on one square the lowest id stands for all.
int MatchRules::DefaultToken(const BoardState::Seat& seat, uint8_t movable) {
    int first = -1;
    for (int t = 0; t < 4; ++t) {
        if (!(movable & (1u << t))) continue;
        if (first < 0) first = t;
        else if (seat.pos[static_cast<size_t>(t)] != seat.pos[static_cast<size_t>(first)]) return -1;
    }
    return first;
}

}  // namespace zentari
