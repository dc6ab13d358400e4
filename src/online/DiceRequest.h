#pragma once
// Argument of "diceRoll": the face the local die showed.
#include <string>

namespace zentari {

struct DiceRequest {
    std::string isTest = "Yes";
    int diceNumber = 1;  // 1..6
    std::string tableId;
    std::string userId;
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("isTest", isTest);
        v("diceNumber", diceNumber);
        v("tableId", tableId);
        v("userId", userId);
        v("playerType", playerType);
    }
};

}  // namespace zentari
