#pragma once
// The gift screen of an online match (in-match kind Gift): a row of gift icons; the one picked
// flies from the player's seat to the seat whose "Gift" button opened the screen
// (InGameManager::targetPlayerForGift), on every phone at the table.
//
// Template parts, by path under the screen's node: "Panel/Back" and the icons "Panel/Gifts/<n>",
// each a button with a picture "art/Gift/<name>.png"; the picture's name names the gift.
#include <string>

#include "platform/Component.h"

namespace zentari {

class Node;

class GiftManager : public Component {
public:
    static constexpr const char* TEMPLATE_NAME = "screen_gift";

    void Start() override;

    void OnClickOnButton(const std::string& eventName);  // "back"
    void OnClickOnGiftIcon(Node* giftIcon);

    // "rose" for "art/Gift/rose.png"; "" when the path names no picture.
    static std::string GiftNameOf(const std::string& picturePath);

private:
    void Bind();
    static void Close();

    bool bound_ = false;
};

}  // namespace zentari
