#pragma once
// Delay before a reconnection attempt: doubling from the base, capped, then spread at random so
// that many clients dropped together do not return together.
#include "platform/SocketIo.h"

namespace zentari {

class SocketIoBackoff {
public:
    // attempt counts from 0; unit is a uniform random number in [0, 1). Seconds.
    static float Delay(int attempt, const SocketIoOptions& options, double unit);
};

}  // namespace zentari
