#pragma once
// What the match server's events carry once read and checked (SocketEventReader). Every value
// here is in range: a handler can use it without checking again.
#include <optional>
#include <string>
#include <vector>

namespace zentari {

// One token of a "playerObject" entry.
struct FourTokenData {
    int tokenIndex = 0;  // 0..3
    int position = 0;    // route position, at most 57 (0 or less: in the yard)
};

// One seat of "playerObject", in seating order.
struct PlayerObjectEntry {
    std::string userId;
    std::string userName;
    double totalLifes = 0;  // the client truncates it to an integer (Lives())
    std::string status;     // contains "Active" while the player is in the match
    int isturn = 0;
    int nextturndice = 0;   // 1..6 on every entry whose isturn is 1; as sent elsewhere
    int isWin = 0;
    // As sent; a list of more than four is kept whole, and the caller skips it.
    std::vector<FourTokenData> fourToken;
    int randomBooster = 0;
    int choiseBooster = 0;
    int isStart = 0;        // meaningful on entry 0
    std::string tableId;    // meaningful on entry 0

    int Lives() const { return static_cast<int>(totalLifes); }
    bool IsActive() const { return status.find("Active") != std::string::npos; }
};

struct PlayerObjectData {
    std::vector<PlayerObjectEntry> entries;
    // The dice check (docs/DICE.md), on entry 0 where a server sends it; read as sent (a text
    // member as its text, anything else as its JSON text) and checked by DiceProof, so a
    // malformed one never costs the list. Empty, 0 and unset from a server without it.
    std::string diceCommit;                 // "diceCommit"
    int diceTurn = 0;                       // "diceTurn": the turn whose die nextturndice names
    std::optional<std::string> diceReveal;  // "diceReveal", as JSON text
};

// "startRoundWaiting" and "rollDiceTimer": seconds left.
struct CountDownData {
    double seconds = 0;
    std::string text;  // argument 0 as text ("45"), for display
};

// "diceResult".
struct DiceResultData {
    std::string userId;
    int diceNumber = 1;  // 1..6
};

// "moveTokenResult".
struct TokenMoveResultData {
    std::string userId;
    int tokenIndex = 0;  // 0..3
    int diceNum = 1;     // 1..6
};

// "getPrivateRoomDetails". On failure only `success` (and `message`) are meaningful.
struct RoomDetailsData {
    std::string success;
    std::string message;
    std::string roomId;
    std::string betValue;
    int players = 0;
    std::string gameMode;
    std::string tableId;

    bool IsSuccess() const { return success.find('1') != std::string::npos; }
    bool IsQuickMode() const { return gameMode.find("Classic") == std::string::npos; }
};

// "onlinePlayerCount".
struct OnlinePlayerCountData {
    int online = 0;
    int privatePlayers = 0;  // member "private"
};

}  // namespace zentari
