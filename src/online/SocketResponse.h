#pragma once
// One received event waiting in the match link's queue.
#include <optional>
#include <string>

#include "online/SocketEvetns.h"

namespace zentari {

struct SocketResponse {
    SocketEvetns eventType = SocketEvetns::NONE;
    // The JSON text of the event's argument list; none for connect and disconnect.
    std::optional<std::string> data;
};

}  // namespace zentari
