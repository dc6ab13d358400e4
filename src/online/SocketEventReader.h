#pragma once
// Reads the match server's events from their argument list (the JSON array text the Socket.IO
// client hands over) and checks every value the client relies on. Argument 0 is the payload.
//
// Numbers are accepted as JSON numbers or as text holding the decimal number, except the flags
// isturn, isWin and isStart, which must be JSON integers. Text members also take a number (its
// decimal text). Anything else (not JSON, no argument, a missing member, a wrong kind, a value
// out of range) gives an error text and no value: the caller drops that one event.
#include <optional>
#include <string>
#include <string_view>

#include "online/SendMessageData.h"
#include "online/ServerEventData.h"

namespace zentari {

template <class T> struct SocketRead {
    std::optional<T> value;
    std::string error;  // why there is no value

    explicit operator bool() const { return value.has_value(); }
    static SocketRead Ok(T v) { return SocketRead{std::move(v), {}}; }
    static SocketRead Fail(std::string e) { return SocketRead{std::nullopt, std::move(e)}; }
};

struct SocketEventReader {
    // Highest route position a token can have (home).
    static constexpr int MAX_ROUTE_POSITION = 57;

    static SocketRead<PlayerObjectData> PlayerObject(std::string_view argumentList);
    static SocketRead<CountDownData> CountDown(std::string_view argumentList);
    static SocketRead<DiceResultData> DiceResult(std::string_view argumentList);
    static SocketRead<TokenMoveResultData> TokenMoveResult(std::string_view argumentList);
    static SocketRead<SendMessageData> Message(std::string_view argumentList);
    static SocketRead<RoomDetailsData> RoomDetails(std::string_view argumentList);
    static SocketRead<OnlinePlayerCountData> OnlinePlayerCount(std::string_view argumentList);
    // "isBotWinner": argument 0's text (a text's own value, anything else its JSON text)
    // contains "Yes".
    static SocketRead<bool> BotWinner(std::string_view argumentList);
    // "userReconnectMsg": the whole argument list text contains "Reconnect Success"; any
    // other answer, whatever it says, is a refusal.
    static bool IsReconnectSuccess(std::string_view argumentList);
};

}  // namespace zentari
