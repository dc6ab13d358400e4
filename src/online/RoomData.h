#pragma once
// One public table of the catalogue.
#include <array>
#include <string>
#include <vector>

namespace zentari {

struct RoomData {
    std::string roomId;
    std::string roomName;
    float entryAmount = 0;
    float winningAmount = 0;  // fee x players less the commission
    float commission = 0;     // percent
    std::string mode;         // "Classic" or "Quick"
};

// The catalogue by player count: [0] two players, [1] three, [2] four.
using RoomGroups = std::array<std::vector<RoomData>, 3>;

}  // namespace zentari
