/*
 * Turns an event kind into the exact spelling of its enumerator; the result points to a string
 * literal, so it stays valid for the whole run and must not be freed.
 */
#include "online/SocketEvetns.h"

namespace zentari {

const char* SocketEventName(SocketEvetns kind) {
    // No default label here, so a compiler that warns about unhandled enumerators can point at
    // this switch when a kind is added.
    switch (kind) {
        case SocketEvetns::CONNECT: return "CONNECT";
        case SocketEvetns::DISCONNECT: return "DISCONNECT";
        case SocketEvetns::RECONNECT_ATTEMPT: return "RECONNECT_ATTEMPT";
        case SocketEvetns::PLAY_GAME: return "PLAY_GAME";
        case SocketEvetns::SINGLE_PLAYER_OBJECT: return "SINGLE_PLAYER_OBJECT";
        case SocketEvetns::MATCH_MAKING_COUNT_DOWN: return "MATCH_MAKING_COUNT_DOWN";
        case SocketEvetns::ROLL_DICE_COUNT_DOWN: return "ROLL_DICE_COUNT_DOWN";
        case SocketEvetns::ON_DICE_RESULT_FOUND: return "ON_DICE_RESULT_FOUND";
        case SocketEvetns::ON_TOKEN_MOVE_EVENT_FOUND: return "ON_TOKEN_MOVE_EVENT_FOUND";
        case SocketEvetns::TOKEN_MOVE_DELAY: return "TOKEN_MOVE_DELAY";
        case SocketEvetns::ON_RECONNECTED: return "ON_RECONNECTED";
        case SocketEvetns::ON_MESSAGE_FOUND: return "ON_MESSAGE_FOUND";
        case SocketEvetns::ON_ROOM_DETAILS_FOUND: return "ON_ROOM_DETAILS_FOUND";
        case SocketEvetns::IS_BOT_WINNER: return "IS_BOT_WINNER";
        case SocketEvetns::ONLINE_PLAYER_COUNT: return "ONLINE_PLAYER_COUNT";
        case SocketEvetns::NONE: return "NONE";
    }
    // Reached only by a value outside 0..15, for example 16 cast to the enum, which the fixed int
    // underlying type permits.
    return "unknown";
}

}  // namespace zentari
