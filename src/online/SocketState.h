#pragma once
// Where the match link stands. The values are those the match code compares against.
namespace zentari {

enum class SocketState : int {
    Connecting = 0,          // the first connection of this match is being opened
    WaitingForOpponent = 1,  // connected; no board yet (matchmaking, private-room set-up)
    Game_Running = 2,        // the board is built and the match is being played
    InitializingCards = 3,   // kept for its value; nothing leads here
    ReConnecting = 4,        // a lost connection has been replaced and is being re-joined
    NONE = 5,                // not connected: before the first connection, after a reset, after the result
};

}  // namespace zentari
