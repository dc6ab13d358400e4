#pragma once
// Argument of "joinPrivateRoom": a seat in a private room, named by its room code.
#include <string>

namespace zentari {

struct PrivateRoomJoinRequest {
    std::string userId;
    std::string roomId;
    std::string players;
    std::string color;
    std::string type = "Real";
    std::string gameMode;
    std::string value;
    std::string tableId;  // the room code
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
        v("tableId", tableId);
        v("isFree", isFree);
        v("playerType", playerType);
    }
};

}  // namespace zentari
