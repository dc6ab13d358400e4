#pragma once
// Builds the match server's request arguments from the session's records at the moment of
// queuing, and writes them in the server's exact JSON form.
#include <string>

#include "online/DiceRequest.h"
#include "online/JoiningRequestData.h"
#include "online/PrivateRoomJoinRequest.h"
#include "online/ReconnectData.h"
#include "online/RoomCreateRequestData.h"
#include "online/RoomDetailsQuery.h"
#include "online/SendMessageData.h"
#include "online/TokenMoveRequest.h"
#include "session/BoardColors.h"
#include "session/MatchDetails.h"

namespace zentari {

struct SocketPayload {
    // "Blue", "Yellow", "Green"; every other value (RED included) "Red".
    static std::string ColorName(BoardColors color);
    // "Quick" or "Classic".
    static std::string GameModeName(bool isQuickMode);

    static JoiningRequestData Joining(const std::string& userId, const MatchDetails& match);
    static PrivateRoomJoinRequest PrivateJoin(const std::string& userId, const MatchDetails& match,
                                              const std::string& roomCode);
    static RoomCreateRequestData RoomCreate(const MatchDetails& match);
    // face is the die's face, 1..6.
    static DiceRequest Dice(int face, const std::string& tableId, const std::string& userId);
    static TokenMoveRequest TokenMove(const std::string& status, int tokenIndex, const std::string& tableId,
                                      const std::string& userId);
    static ReconnectData Reconnect(const std::string& userId, const std::string& tableId);
    static SendMessageData Message(const std::string& userId, const std::string& receiverId, const std::string& title,
                                   const std::string& desc, const std::string& tableId);
    static RoomDetailsQuery RoomDetails(const std::string& roomCode);
};

}  // namespace zentari
