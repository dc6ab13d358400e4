#pragma once
// The profile screen: name, e-mail and mobile entries, picture and avatar choice, match counts,
// balances and level; "Update Profile" sends the entries. (The class name is the one the screens
// know it by.)
//
// Template parts: "Top/Avatar/Mask/Photo", "Top/Level", "Top/LevelBar/Fill", "Top/Wins/Value",
// "Top/Losses/Value", "Panel/Coins/Value", "Panel/Bonus/Value", the entries "Panel/UserName",
// "Panel/Email", "Panel/Mobile", and "AvatarsPopUp" whose "Panel/Grid/Avatar_<name>" buttons
// (event "avatar") carry the avatars offered.
#include <memory>
#include <string>

#include "backend/RequestType.h"
#include "platform/Component.h"

namespace zentari {

class Node;
struct PlayerPersonalDetails;
struct PlayerProgressData;

class PlayerProfilleManager : public Component {
public:
    static constexpr std::string_view MSG_USER_NAME = "Please enter valid username";
    static constexpr std::string_view COUNTRY = "India";
    static constexpr float LEVEL_FILL_TIME = 1.0f;

    PlayerProfilleManager();

    void Start() override;

    void UpdateProfileDetails();
    void OnClickOnButton(const std::string& eventName);
    // The pressed avatar: its picture becomes the player's (sent with the next update).
    void OnClickOnAvatar(Node& image);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    // The avatar name of a grid button ("Avatar_3" -> "3"); "" when it names none.
    static std::string AvatarName(const Node& image);

    Node* userNameFiled = nullptr;  // names as the screen's parts call them
    Node* emailidField = nullptr;
    Node* mobileNo = nullptr;
    Node* winMatchesText = nullptr;
    Node* loseMatches = nullptr;
    Node* coinText = nullptr;
    Node* bonusText = nullptr;
    Node* levelText = nullptr;
    Node* levelBar = nullptr;
    Node* userProfileImage = nullptr;
    Node* avatarsPopUP = nullptr;

private:
    void SubmitUpdate();
    void OpenAccountTabs();

    PlayerPersonalDetails* playerPersonalDetails_ = nullptr;
    PlayerProgressData* playerProgressData_ = nullptr;
};

}  // namespace zentari
