#pragma once
// What happened in a match, as the rules engine reports it; a scene plays each event's animation,
// the simulator only counts them.
#include <cstdint>

#include "match/DiceNumber.h"
#include "match/MatchRules.h"

namespace zentari {

struct MatchEvent {
    enum class Kind : uint8_t {
        TurnStarted,   // seat; delay = the computer's thinking time before it rolls (0 for the player)
        DiceRolled,    // seat, die
        NoMove,        // seat: nothing may move with that die; the turn ends
        TokenMoved,    // seat, token, from, to (route positions)
        TokensCaptured,  // seat (the capturer), captured (bit 4 x seat + token)
        TokenHome,     // seat, token
        SeatFinished,  // seat: all four tokens home
        MatchEnded,    // every seat but one has finished (or none is left to play)
    };
    Kind kind = Kind::TurnStarted;
    int8_t seat = -1;
    int8_t token = -1;
    int8_t from = 0;
    int8_t to = 0;
    DiceNumber die = DiceNumber::ONE;
    CaptureMask captured = 0;
    float delay = 0;
};

}  // namespace zentari
