#pragma once
// Argument of "moveToken": which of the local player's tokens started moving.
#include <string>

namespace zentari {

struct TokenMoveRequest {
    std::string status = "active";
    int tokenIndex = 0;  // 0..3
    std::string tableId;
    std::string userId;
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("status", status);
        v("tokenIndex", tokenIndex);
        v("tableId", tableId);
        v("userId", userId);
        v("playerType", playerType);
    }
};

}  // namespace zentari
