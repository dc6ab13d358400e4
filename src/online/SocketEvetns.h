#pragma once
// Kinds of queued server events; the value of each is fixed. The type keeps its given spelling.
namespace zentari {

// Named as the game's class list names it, misspelling included.
enum class SocketEvetns : int {
    CONNECT = 0,                    // the connection opened
    DISCONNECT = 1,                 // the connection closed
    RECONNECT_ATTEMPT = 2,          // "reconnect_attempt" (queued, not handled)
    PLAY_GAME = 3,                  // "playerObject"
    SINGLE_PLAYER_OBJECT = 4,       // "singlePlayerObj" (queued, not handled)
    MATCH_MAKING_COUNT_DOWN = 5,    // "startRoundWaiting"
    ROLL_DICE_COUNT_DOWN = 6,       // "rollDiceTimer"
    ON_DICE_RESULT_FOUND = 7,       // "diceResult"
    ON_TOKEN_MOVE_EVENT_FOUND = 8,  // "moveTokenResult"
    TOKEN_MOVE_DELAY = 9,           // no event feeds it
    ON_RECONNECTED = 10,            // "userReconnectMsg"
    ON_MESSAGE_FOUND = 11,          // "sendMessage"
    ON_ROOM_DETAILS_FOUND = 12,     // "getPrivateRoomDetails"
    IS_BOT_WINNER = 13,             // "isBotWinner"
    ONLINE_PLAYER_COUNT = 14,       // "onlinePlayerCount" (queued, not handled by the match link)
    NONE = 15,                      // no event
};

// The name of a kind, for log lines.
const char* SocketEventName(SocketEvetns kind);

}  // namespace zentari
