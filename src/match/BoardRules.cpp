/*
 * Stateless arithmetic on route positions and die values.
 */
#include "match/BoardRules.h"

namespace zentari {

bool BoardRules::IsStopPoint(int routePos) {
    if (routePos > LAST_SHARED_POS) return true;
    switch (routePos) {
        case 1: case 9: case 14: case 22: case 27: case 35: case 40: case 48: return true;
        default: return false;
    }
}

int BoardRules::GlobalPos(int routePos, int globalValue) {
    if (routePos <= 0 || routePos > LAST_SHARED_POS) return -1;
    int g = routePos + globalValue;
    // Seat 3 has globalValue 39, so route 20 gives 59 and wraps to square 7.
    if (g > SHARED_MARKERS) g -= SHARED_MARKERS;
    return g;
}

bool BoardRules::CanMove(int routePos, DiceNumber die) {
    if (routePos < 0 || routePos >= END_POS) return false;
    // From 51 a six lands exactly on 57; in the lane even 52 + 6 would overshoot.
    if (die == DiceNumber::SIX) return routePos <= LAST_SHARED_POS;
    return routePos > 0 && routePos + FaceValue(die) <= END_POS;
}

int BoardRules::SharedMarkerOf(int seat, int entry) { return (SEAT_OFFSET * seat + entry) % SHARED_MARKERS; }

int BoardRules::GroupingKey(int routePos, int globalValue) {
    if (routePos <= 0) return -1;
    if (routePos <= LAST_SHARED_POS) return GlobalPos(routePos, globalValue);
    // Adding 100 lifts lane keys to 152 and up, clear of shared squares 1 to 52.
    return routePos + globalValue + 100;
}

}  // namespace zentari
