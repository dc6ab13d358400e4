#pragma once
// One outgoing event waiting in the match link's queue.
//
// A plain text, when present, is sent as the one argument (a JSON string). Otherwise the
// structured argument is sent, in the exact text it was written in (requestDataStructure; the
// parsed form does not keep the member order). A record with neither is dropped.
#include <optional>
#include <string>

#include "platform/Json.h"

namespace zentari {

struct SocketRequest {
    std::optional<JsonValue> jsonDataToBeSend;
    std::optional<std::string> plainDataToBeSend;
    std::string emitEvent;
    std::string requestDataStructure;

    // A structured argument from its JSON text; the argument is absent when the text is not JSON.
    static SocketRequest Structured(std::string event, std::string jsonText);
    // A text argument ("leftFromTable" and "onlinePlayerCount" carry "").
    static SocketRequest Plain(std::string event, std::string text);

    // The argument's JSON text as it goes on the wire, or nullopt when there is nothing to send.
    std::optional<std::string> WireArgument() const;
};

}  // namespace zentari
