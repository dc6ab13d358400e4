#pragma once
// One received event waiting in the match link's queue.
#include <cstdint>
#include <optional>
#include <string>

#include "online/SocketEvetns.h"

namespace zentari {

struct SocketResponse {
    SocketEvetns eventType = SocketEvetns::NONE;
    // The JSON text of the event's argument list; none for connect and disconnect.
    std::optional<std::string> data;
    // The response pump's run count when it arrived: how long it has waited.
    uint64_t arrivedAtRun = 0;
    // A player list that a newer one may stand in for: it names no winner and ends nothing.
    bool replaceable = false;
};

}  // namespace zentari
