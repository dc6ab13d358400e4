#pragma once
// The rules of a match on plain board state, with no scene: the computer opponent's sorting of
// tokens into situations, its choice and its learning, captures and the turn order. The match
// scene (through AIManager and its seats) and the bare MatchEngine both decide with these.
#include <array>
#include <cstdint>

#include "match/ActionParameters.h"
#include "match/ActionStates.h"
#include "match/DiceNumber.h"

namespace zentari {

class Random;

// Positions of every token on the board. Seats with the same owner are one participant.
struct BoardState {
    struct Seat {
        bool exists = false;
        int owner = 0;        // seats with different owners are opponents
        int globalValue = 0;  // 13 x seat
        std::array<int, 4> pos{};  // route positions 0..57
    };
    std::array<Seat, 4> seats{};
};

// Token ids of one seat, a token listed once per entry. At most 4 tokens x 12 opponents.
struct TokenList {
    std::array<int8_t, 48> ids{};
    uint8_t size = 0;

    void push_back(int id) {
        if (size < ids.size()) ids[size++] = static_cast<int8_t>(id);
    }
    bool empty() const { return size == 0; }
    int operator[](int i) const { return ids[static_cast<size_t>(i)]; }
    int Count(int id) const;
};

// A seat's tokens sorted by situation for one die value (rows of ActionStates).
struct TokenStats {
    std::array<TokenList, ACTION_STATE_COUNT> lists{};
    TokenList& operator[](ActionStates s) { return lists[static_cast<size_t>(s)]; }
    const TokenList& operator[](ActionStates s) const { return lists[static_cast<size_t>(s)]; }
};

// A capture on one landing: bit 4 x seat + token for every token sent back to its yard.
using CaptureMask = uint16_t;

struct MatchRules {
    // Squares from `from` forward to `to` on the shared track (0..51), -1 when either is off it.
    static int TokenDistance(int fromGlobal, int toGlobal);
    static TokenStats ClassifyTokens(const BoardState& board, int seat, DiceNumber die);
    // The computer's pick (token id), or -1 when nothing may move. Draws from `random` in the same
    // order whatever drives the match, so a seed gives the same choices.
    static int ChooseComputerToken(const TokenStats& stats, const ActionParameters& table, const BoardState& board,
                                   int seat, Random& random);
    // The player moved `token`: every situation on offer counts, the chosen one scores.
    static void LearnPlayerChoice(ActionParameters& table, const TokenStats& stats, int token);
    // Opposing tokens taken by `seat`'s token landing on route position `pos` (none on stop points,
    // in the home lane or home).
    static CaptureMask Captures(const BoardState& board, int seat, int pos);
    // Movable tokens for a die value, bit per token id.
    static uint8_t MovableMask(const BoardState::Seat& seat, DiceNumber die);
    // The token a person is spared the tap for: every movable token stands on one square (-1 when the
    // choice matters or nothing may move).
    static int DefaultToken(const BoardState::Seat& seat, uint8_t movable);
    // The next seat in walking order after `current` for which `available` holds; `current`
    // itself last; -1 when none.
    template <class Available> static int NextSeat(int current, Available available) {
        for (int step = 1; step <= 4; ++step) {
            const int s = ((current < 0 ? -1 : current) + step + 4) % 4;
            if (available(s)) return s;
        }
        return -1;
    }
};

}  // namespace zentari
