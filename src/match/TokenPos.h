#pragma once
// The server's token positions from the latest "playerObject", one entry per seat.
#include <array>
#include <string>
#include <vector>

namespace zentari {

struct TokenPosData {
    // -1 until the server names a token here, so an unfilled slot moves no token.
    int tokenId = -1;
    int tokenPos = 0;  // route position: 0 in the yard, 57 home
};

struct PlayerTokenData {
    std::string userId;
    std::array<TokenPosData, 4> tokenPos{};
};

struct TokenPos {
    std::vector<PlayerTokenData> playerTokenPosData;

    // One empty entry per seat; a count outside 0..4 is held to that range.
    static TokenPos Create(int numberOfPlayers) {
        TokenPos pos;
        const int seats = numberOfPlayers < 0 ? 0 : (numberOfPlayers > 4 ? 4 : numberOfPlayers);
        pos.playerTokenPosData.resize(static_cast<size_t>(seats));
        return pos;
    }
};

}  // namespace zentari
