/*
 * Runs the gift picker: Bind connects the back button and the gift icons once, and a click derives
 * the gift's name from the icon's picture path. The name goes through SocketController to the
 * player in InGameManager::targetPlayerForGift, then the screen closes. Both click handlers take
 * the shared button lock first, so a second click does nothing while it is held.
 */
#include "online/GiftManager.h"

#include "match/InGameManager.h"
#include "match/PlayerScript.h"
#include "match/SoundManager.h"
#include "online/SocketController.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/GameConstant.h"

namespace zentari {

void GiftManager::Start() { Bind(); }

void GiftManager::Bind() {
    // Does nothing before the component sits on a node, and bound_ is set only after that test, so
    // a later call can still bind.
    if (bound_ || !node()) return;
    bound_ = true;
    Node& root = GetNode();
    if (Node* back = root.Find("Panel/Back"); back && back->button)
        back->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    if (Node* gifts = root.Find("Panel/Gifts")) {
        for (const auto& icon : gifts->Children()) {
            Node* gift = icon.get();
            // Each listener captures its own icon node, as the event name is not used to tell the
            // gifts apart.
            if (gift->button) gift->button->listener = [this, gift](const std::string&) { OnClickOnGiftIcon(gift); };
        }
    }
}

void GiftManager::Close() {
    if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::Gift);
}

// Cuts at the last slash, then at the last dot: "art/Gift/rose.v2.png" gives "rose.v2", and
// "art/Gift/" gives "".
std::string GiftManager::GiftNameOf(const std::string& picturePath) {
    const size_t slash = picturePath.find_last_of('/');
    std::string name = slash == std::string::npos ? picturePath : picturePath.substr(slash + 1);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return name;
}

void GiftManager::OnClickOnButton(const std::string& eventName) {
    InGameUiManager* ui = InGameUiManager::instance;
    if (!ui || ui->ISButtonLock()) return;
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    ui->ToggleButtonLock(true);
    if (eventName == "back") Close();
}

void GiftManager::OnClickOnGiftIcon(Node* giftIcon) {
    InGameUiManager* ui = InGameUiManager::instance;
    if (!ui || ui->ISButtonLock()) return;
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    ui->ToggleButtonLock(true);
    PlayerScript* target = InGameManager::targetPlayerForGift;
    // The name is copied out before Close, so nothing needs the icon once its screen goes.
    const std::string name = giftIcon && giftIcon->picture ? GiftNameOf(giftIcon->picture->path) : std::string();
    // A seat whose player has left takes no gifts.
    if (!name.empty() && target && !target->IsLeft() && SocketController::instance) {
        SocketController::instance->SendMessage(target->GetPlayerData().userId,
                                                std::string(GameConstant::GIFT_IDENTIFIER_TEXT), name);
    }
    Close();
}

}  // namespace zentari
