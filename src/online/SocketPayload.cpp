/*
 * Fills the request records for the match server by copying values out of the caller's arguments
 * and the match record. The functions keep no state and can be called in any order; each returned
 * record owns its strings, so later changes to the match do not reach it. Nothing is checked here:
 * ids, codes and numbers pass through as given.
 */
#include "online/SocketPayload.h"

namespace zentari {

std::string SocketPayload::ColorName(BoardColors color) {
    // The default also catches values outside the enum, so a colour text is always returned.
    switch (color) {
        case BoardColors::BLUE: return "Blue";
        case BoardColors::YELLOW: return "Yellow";
        case BoardColors::GREEN: return "Green";
        default: return "Red";
    }
}

std::string SocketPayload::GameModeName(bool isQuickMode) { return isQuickMode ? "Quick" : "Classic"; }

JoiningRequestData SocketPayload::Joining(const std::string& userId, const MatchDetails& match) {
    JoiningRequestData data;
    data.userId = userId;
    data.roomId = match.roomId;
    // The player count travels as text: 4 becomes "4".
    data.players = std::to_string(match.numberOfPlayers);
    data.color = ColorName(match.userChoosenColor);
    data.gameMode = GameModeName(match.isQuickMode);
    data.value = match.entryAmount;
    return data;
}

// Same values as Joining, plus the room code, which goes out as tableId; a change to the shared
// members belongs in both functions.
PrivateRoomJoinRequest SocketPayload::PrivateJoin(const std::string& userId, const MatchDetails& match,
                                                  const std::string& roomCode) {
    PrivateRoomJoinRequest data;
    data.userId = userId;
    data.roomId = match.roomId;
    data.players = std::to_string(match.numberOfPlayers);
    data.color = ColorName(match.userChoosenColor);
    data.gameMode = GameModeName(match.isQuickMode);
    data.value = match.entryAmount;
    data.tableId = roomCode;
    return data;
}

RoomCreateRequestData SocketPayload::RoomCreate(const MatchDetails& match) {
    RoomCreateRequestData data;
    data.players = std::to_string(match.numberOfPlayers);
    data.gameMode = GameModeName(match.isQuickMode);
    // The entry amount goes into betValue here, while the two joining requests carry it in value.
    data.betValue = match.entryAmount;
    data.roomId = match.roomId;
    return data;
}

DiceRequest SocketPayload::Dice(int face, const std::string& tableId, const std::string& userId) {
    DiceRequest data;
    data.diceNumber = face;
    data.tableId = tableId;
    data.userId = userId;
    return data;
}

TokenMoveRequest SocketPayload::TokenMove(const std::string& status, int tokenIndex, const std::string& tableId,
                                          const std::string& userId) {
    // playerType is not set, so it keeps the record's default "Real".
    TokenMoveRequest data;
    data.status = status;
    data.tokenIndex = tokenIndex;
    data.tableId = tableId;
    data.userId = userId;
    return data;
}

ReconnectData SocketPayload::Reconnect(const std::string& userId, const std::string& tableId) {
    ReconnectData data;
    data.userId = userId;
    data.tableId = tableId;
    return data;
}

SendMessageData SocketPayload::Message(const std::string& userId, const std::string& receiverId,
                                       const std::string& title, const std::string& desc,
                                       const std::string& tableId) {
    SendMessageData data;
    // The sender's id is written twice, as from and as userId.
    data.from = userId;
    data.to = receiverId;
    data.title = title;
    data.desc = desc;
    data.tableId = tableId;
    data.userId = userId;
    return data;
}

RoomDetailsQuery SocketPayload::RoomDetails(const std::string& roomCode) {
    RoomDetailsQuery data;
    data.tableId = roomCode;
    return data;
}

}  // namespace zentari
