/*
 * Builds an outgoing event in one of two forms and later picks the JSON text to send for it.
 */
#include "online/SocketRequest.h"

namespace zentari {

SocketRequest SocketRequest::Structured(std::string event, std::string jsonText) {
    SocketRequest request;
    request.emitEvent = std::move(event);
    // Parse before the move below, which leaves jsonText unspecified.
    request.jsonDataToBeSend = ParseJson(jsonText);
    request.requestDataStructure = std::move(jsonText);
    return request;
}

SocketRequest SocketRequest::Plain(std::string event, std::string text) {
    SocketRequest request;
    request.emitEvent = std::move(event);
    request.requestDataStructure = JsonQuote(text);
    request.plainDataToBeSend = std::move(text);
    return request;
}

std::optional<std::string> SocketRequest::WireArgument() const {
    // Tested by presence, not content, so an empty text is still sent, as "".
    if (plainDataToBeSend) return JsonQuote(*plainDataToBeSend);
    if (jsonDataToBeSend) {
        // The written text keeps the members in declaration order; the parsed value sorts them.
        if (!requestDataStructure.empty() && ParseJson(requestDataStructure)) return requestDataStructure;
        // Fallback for when the kept text is empty or no longer parses: one line, non-ASCII
        // escaped, invalid UTF-8 replaced instead of throwing.
        return jsonDataToBeSend->dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    }
    return std::nullopt;
}

}  // namespace zentari
