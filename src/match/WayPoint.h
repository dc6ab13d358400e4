#pragma once
// One point of a seat's route: where a token stands and the drawing order it takes there.
// The board is flat, so a point is two coordinates in scene space.
#include "platform/Geometry.h"

namespace zentari {

struct WayPoint {
    Vec2 pos;
    int layer = 0;
};

}  // namespace zentari
