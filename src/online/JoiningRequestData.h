#pragma once
// Argument of "joinRoom": the seat asked for at a catalogue table.
#include <string>

namespace zentari {

struct JoiningRequestData {
    std::string userId;
    std::string roomId;
    std::string players;   // "2", "3" or "4"
    std::string color;     // "Blue", "Yellow", "Green" or "Red"
    std::string type = "Real";
    std::string gameMode;  // "Quick" or "Classic"
    std::string value;     // entry fee as text
    std::string isFree = "No";
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("roomId", roomId);
        v("players", players);
        v("color", color);
        v("type", type);
        v("gameMode", gameMode);
        v("value", value);
        v("isFree", isFree);
        v("playerType", playerType);
    }
};

}  // namespace zentari
