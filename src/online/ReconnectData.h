#pragma once
// Argument of "userReconnect": asks to rejoin a running table.
#include <string>

namespace zentari {

struct ReconnectData {
    std::string userId;
    std::string tableId;
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("tableId", tableId);
        v("playerType", playerType);
    }
};

}  // namespace zentari
