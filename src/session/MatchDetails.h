#pragma once
// The match to play or being played.
#include <string>
#include <vector>

#include "session/BoardColors.h"
#include "session/GameMode.h"
#include "session/PlayerDetails.h"

namespace zentari {

struct MatchDetails {
    std::string roomId;
    std::string tableId;  // non-empty at start-up: an unfinished online match
    std::vector<PlayerDetails> playerDetails;
    BoardColors userChoosenColor = BoardColors::BLUE;  // stored under this name, misspelling included
    int numberOfPlayers = 2;
    std::string entryAmount = "0";
    std::string winnigAmount = "0";  // stored under this name, misspelling included
    std::vector<std::string> winnersList;  // user ids in finishing order; [0] is the winner
    bool isQuickMode = false;
    bool isRoomCreator = false;
    GameMode gameMode = GameMode::OFFLINE;

    template <class V> void visit(V& v) {
        v("roomId", roomId);
        v("tableId", tableId);
        v("playerDetails", playerDetails);
        v("userChoosenColor", userChoosenColor);
        v("numberOfPlayers", numberOfPlayers);
        v("entryAmount", entryAmount);
        v("winnigAmount", winnigAmount);
        v("winnersList", winnersList);
        v("isQuickMode", isQuickMode);
        v("isRoomCreator", isRoomCreator);
        v("gameMode", gameMode);
    }
};

}  // namespace zentari
