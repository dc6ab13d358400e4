#pragma once
// The numbering every match rule works on, as plain functions.
//   route position: 0 yard, 1..51 shared track from the seat's own start square, 52..56 home lane, 57 home;
//   global position: shared-track square 1..52, the same for every seat, or -1 off the track.
// Seat s has globalValue 13 x s; its start square is global square 13 x s + 1.
#include "match/DiceNumber.h"

namespace zentari {

struct BoardRules {
    static constexpr int END_POS = 57;
    static constexpr int LAST_SHARED_POS = 51;
    static constexpr int ROUTE_LENGTH = 57;
    static constexpr int SHARED_MARKERS = 52;
    static constexpr int HOME_LANE_MARKERS = 6;
    static constexpr int SEAT_COUNT = 4;
    static constexpr int SEAT_OFFSET = 13;

    // Squares where nobody is captured: route 1, 9, 14, 22, 27, 35, 40, 48 and everything above 51.
    static bool IsStopPoint(int routePos);
    // -1 in the yard, in the home lane or home.
    static int GlobalPos(int routePos, int globalValue);
    // The movement rule: a six opens a token or moves one on the shared track; any other value
    // moves a token that is out of its yard by the exact count at most to home.
    static bool CanMove(int routePos, DiceNumber die);
    // Shared-track marker (0-based) of route entry `entry` (0..50) of seat `seat`.
    static int SharedMarkerOf(int seat, int entry);
    // Grouping key of a resting point: the global square on the shared track, p + globalValue + 100
    // in the home lane and home, -1 in the yard.
    static int GroupingKey(int routePos, int globalValue);
};

}  // namespace zentari
