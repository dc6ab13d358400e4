#pragma once
// Reads a server answer the way every feature does. After removing its loading overlay, a
// callback does:
//
//   ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
//   if (!reply.popupText.empty()) { show reply.popupText with one button "OK"; return; }
//   if (reply.success) { ... reply.result ... } else { ... reply.Reason() ... }
//
// Any text is safe to read: what is not JSON simply reads as no success.
#include <string>
#include <string_view>

#include "platform/Json.h"

namespace zentari {

struct ServerAnswer {
    static constexpr std::string_view NO_RESPONSE_TEXT = "Server response not found.";

    // Non-empty: show this in a one-button "OK" message and read no further.
    std::string popupText;
    bool parsed = false;    // the answer is a JSON object
    JsonValue json;         // the whole answer (null when not parsed)
    // "status" is the number 1, or "success" reads as the whole number 1.
    bool success = false;
    // Details: "result" (an object, or element 0 of an array), else "data"; null when absent.
    JsonValue result;
    std::string message;    // "message", else "msg"
    std::string response;   // "response"
    bool hasResponse = false;

    static ServerAnswer Read(const std::string& answer, bool isShowErrorMessage, const std::string& errorText);

    // "response" when the answer has one, else the message.
    const std::string& Reason() const { return hasResponse ? response : message; }

    // A member of result as text (numbers as their decimal text); fallback when absent or null.
    std::string ResultText(const std::string& key, const std::string& fallback = "") const;
};

// "status" is the JSON number 1 (written 1 or 1.0). Text ("1"), any other value, a missing or
// null member and an answer that is not an object all read as false.
bool StatusIsOne(const JsonValue& answer);

// A JSON value as text: a string as it is, a number or bool as its JSON text, null as "".
std::string JsonText(const JsonValue& value);

}  // namespace zentari
