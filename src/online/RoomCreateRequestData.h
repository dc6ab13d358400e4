#pragma once
// Argument of "createPrivateRoom".
#include <string>

namespace zentari {

struct RoomCreateRequestData {
    std::string players;
    std::string gameMode;
    std::string betValue;
    std::string roomId;  // the catalogue room whose fee was chosen
    std::string isFree = "No";
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("players", players);
        v("gameMode", gameMode);
        v("betValue", betValue);
        v("roomId", roomId);
        v("isFree", isFree);
        v("playerType", playerType);
    }
};

}  // namespace zentari
