#pragma once
// Argument of "getPrivateRoomDetails": the room code a joiner typed.
#include <string>

namespace zentari {

struct RoomDetailsQuery {
    std::string tableId;

    template <class V> void visit(V& v) { v("tableId", tableId); }
};

}  // namespace zentari
