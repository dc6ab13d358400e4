#pragma once
// Argument of "sendMessage", and the relayed copy the server sends back.
#include <string>

#include "platform/Json.h"

namespace zentari {

struct SendMessageData {
    std::string from;
    std::string to;     // own id for a chat line, the gifted player's id for a gift
    std::string title;  // "m" chat line, "c" gift
    std::string desc;   // the chat text, or the gift picture's name
    std::string tableId;
    std::string userId;
    std::string playerType = "Real";

    template <class V> void visit(V& v) {
        v("from", from, JsonRead::Loose);
        v("to", to, JsonRead::Loose);
        v("title", title, JsonRead::Loose);
        v("desc", desc, JsonRead::Loose);
        v("tableId", tableId, JsonRead::Loose);
        v("userId", userId, JsonRead::Loose);
        v("playerType", playerType, JsonRead::Loose);
    }
};

}  // namespace zentari
