#pragma once
// One participant of a match.
#include <string>

#include "platform/Image.h"
#include "session/BoardColors.h"

namespace zentari {

struct PlayerDetails {
    std::string userId;  // computer seats: "-99", "-98", "-97"
    std::string userName;
    ImagePtr profileImage;  // run-time picture only; written as null, never read back
    BoardColors boardColor = BoardColors::BLUE;
    bool isPlayerLeft = false;
    int playerLife = 0;

    template <class V> void visit(V& v) {
        v("userId", userId);
        v("userName", userName);
        v("profileImage", profileImage);  // written as null: a picture has no text form
        v("boardColor", boardColor);
        v("isPlayerLeft", isPlayerLeft);
        v("playerLife", playerLife);
    }
};

}  // namespace zentari
