#pragma once
// The hub: shows the player's name, balance and picture, and starts every kind of match and
// every side screen from its buttons. MenuHandller::instance is the live hub, or null while the
// hub is not shown.
#include <string>

#include "platform/Component.h"
#include "platform/Hook.h"

namespace zentari {

class Node;
struct SpriteHandle;

class MenuHandller : public Component {
public:
    static MenuHandller* instance;  // set by the constructor, cleared by the destructor

    MenuHandller();
    ~MenuHandller() override;

    void Start() override;
    void OnDestroy() override;

    void OnClickOnButton(const std::string& eventName);
    // Name and balance labels from the account.
    void UpdateText();
    // The balance as the hub shows it: the account's text, "0" for none or the unknown "000".
    static std::string ShownBalance(const std::string& coins);
    // Picture from GlobalGameManager::userProfileSprite.
    void UpdateProfilePic();

    Node* userNameText = nullptr;
    Node* currentBalanceText = nullptr;
    Node* userImage = nullptr;
    Node* facebooklikebutton = nullptr;
    Node* twitterlikebutton = nullptr;
    Node* youtubelikebutton = nullptr;

private:
    void BindButtons(Node& node);
    void OpenLink(const std::string& url);
    static void DisableButton(Node* button);
    HookScope hookScope_;  // the session's or the link's entries this object filled
};

}  // namespace zentari
