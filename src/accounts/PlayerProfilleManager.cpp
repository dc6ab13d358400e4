/*
 * Fills the profile screen from the session's account and progress records, and writes the
 * player's edits back to them once the server has accepted them. Start finds the template parts,
 * wires the buttons and takes pointers to the two records before the first UpdateProfileDetails,
 * which needs them. A button event reaches SubmitUpdate, which sends the entries, and the answer
 * comes back to OnServerResponseFound. A chosen avatar takes a shorter path: it changes the
 * session picture and the progress record at once.
 */
#include "accounts/PlayerProfilleManager.h"

#include "accounts/ProfileManager.h"
#include "accounts/UpdateProfileData.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/Tween.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"
#include "session/MoneyAmount.h"
#include "session/Utility.h"

namespace zentari {

namespace {
using Kit = MenuScreenKit;
constexpr std::string_view kAvatarPrefix = "Avatar_";
}  // namespace

PlayerProfilleManager::PlayerProfilleManager() = default;

// Searching from position 0 matches the prefix at the start of the name only, so "My_Avatar_3"
// gives "". A node named just "Avatar_" gives "" as well.
std::string PlayerProfilleManager::AvatarName(const Node& image) {
    const std::string& name = image.name;
    return name.rfind(kAvatarPrefix, 0) == 0 ? name.substr(kAvatarPrefix.size()) : std::string();
}

void PlayerProfilleManager::Start() {
    Node& root = GetNode();
    userNameFiled = root.Find("Panel/UserName");
    emailidField = root.Find("Panel/Email");
    mobileNo = root.Find("Panel/Mobile");
    winMatchesText = root.Find("Top/Wins/Value");
    loseMatches = root.Find("Top/Losses/Value");
    coinText = root.Find("Panel/Coins/Value");
    bonusText = root.Find("Panel/Bonus/Value");
    levelText = root.Find("Top/Level");
    levelBar = root.Find("Top/LevelBar/Fill");
    userProfileImage = root.Find("Top/Avatar/Mask/Photo");
    avatarsPopUP = root.Find("AvatarsPopUp");
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    if (Node* grid = root.Find("AvatarsPopUp/Panel/Grid")) {
        for (const auto& avatar : grid->Children()) {
            // Grid children without a button are skipped, since there is nothing to attach a
            // listener to.
            if (!avatar->button) continue;
            Node* image = avatar.get();
            // Set after BindButtons, so this listener is the one the avatar button keeps. It has
            // to pass on which node was pressed, and OnClickOnButton gets only an event name and
            // has no branch for avatars.
            avatar->button->listener = [this, image](const std::string&) {
                if (!Kit::Press()) return;
                OnClickOnAvatar(*image);
            };
        }
    }
    if (avatarsPopUP) avatarsPopUP->SetActive(false);
    // These point at the session's own records, not at copies, so later writes through them change
    // the session directly. Without a session they stay null, and the methods that use them test
    // for that.
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        playerPersonalDetails_ = &session->GetPlayerPersonalDetails();
        playerProgressData_ = &session->GetPlayerProgressData();
    }
    UpdateProfileDetails();
}

void PlayerProfilleManager::UpdateProfileDetails() {
    GlobalGameManager* session = GlobalGameManager::instance;
    // The records are used only while a session exists; without one the template's own texts stay
    // on the screen.
    if (!session || !playerPersonalDetails_ || !playerProgressData_) return;
    const PlayerPersonalDetails& account = *playerPersonalDetails_;
    if (userNameFiled && userNameFiled->input) userNameFiled->input->SetText(account.userName);
    if (emailidField && emailidField->input) emailidField->input->SetText(account.emailId);
    if (mobileNo && mobileNo->input) mobileNo->input->SetText(account.mobileNo);
    Kit::SetLabel(winMatchesText, std::to_string(Utility::GetTotalWinMatches(playerProgressData_->winMatches)));
    // Both counts come from the same winMatches table, which holds the lost games beside the won
    // ones.
    Kit::SetLabel(loseMatches, std::to_string(Utility::GetTotalLoseMatches(playerProgressData_->winMatches)));
    // The money format of every screen ("000", not known yet, is 0.00).
    Kit::SetLabel(coinText, MoneyAmount::Shown(account.coins));
    Kit::SetLabel(bonusText, MoneyAmount::Shown(account.bonus));
    // level[0] is the level, cut to a whole number for the label; level[1] is how far the bar is
    // filled.
    const auto level = Utility::GetUserLevel(*playerProgressData_);
    Kit::SetLabel(levelText, std::to_string(static_cast<int>(level[0])));
    if (levelBar) {
        if (!levelBar->fill) levelBar->fill.emplace();
        // The bar restarts from empty on each refresh, so the tween runs up to the new share
        // instead of moving on from the old one.
        levelBar->fill->amount = 0;
        Tweens::Fill(*levelBar, level[1], LEVEL_FILL_TIME);
    }
    Kit::ShowSprite(userProfileImage, session->userProfileSprite);
}

void PlayerProfilleManager::OnClickOnButton(const std::string& eventName) {
    if (!Kit::Press()) return;
    if (eventName == "back") {
        if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::PlayerProfileMenu);
    } else if (eventName == "changePhoto") {
        if (avatarsPopUP) avatarsPopUP->SetActive(true);
    } else if (eventName == "closeAvatar") {
        if (avatarsPopUP) avatarsPopUP->SetActive(false);
    } else if (eventName == "updateProfile") {
        SubmitUpdate();
    } else if (eventName == "account") {
        OpenAccountTabs();
    }
}

// Create returns null when the template cannot be built; this screen then simply stays as it is.
void PlayerProfilleManager::OpenAccountTabs() {
    if (ProfileManager* tabs = ProfileManager::Create(GetNode())) tabs->Init(ProfileScreens::Profile);
}

void PlayerProfilleManager::OnClickOnAvatar(Node& image) {
    if (avatarsPopUP) avatarsPopUP->SetActive(false);
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    const std::string name = AvatarName(image);
    // A button that names no avatar shows the "user" picture, while the name stored below stays
    // empty. "Avatar_3" gives "user_icon/3" and the name "3".
    session->userProfileSprite = SpriteHandle::Resource("user_icon/" + (name.empty() ? std::string("user") : name));
    session->userProfileSprite.name = name;
    Kit::ShowSprite(userProfileImage, session->userProfileSprite);
    // Only the record in memory changes here; it is handed to the session's setter when an update
    // succeeds.
    if (playerProgressData_) playerProgressData_->profilePicture = name;
}

// Only the user name is checked here: an empty one stops the request before the loading cover
// appears. The e-mail and mobile entries go as typed.
void PlayerProfilleManager::SubmitUpdate() {
    if (!playerPersonalDetails_) return;
    UpdateProfileData body;
    body.name = Kit::FieldText(GetNode(), "Panel/UserName");
    if (body.name.empty()) return Kit::ShowToast(std::string(MSG_USER_NAME));
    body.userId = playerPersonalDetails_->userId;
    body.email = Kit::FieldText(GetNode(), "Panel/Email");
    body.mobile = Kit::FieldText(GetNode(), "Panel/Mobile");
    body.country_name = std::string(COUNTRY);
    Kit::ShowLoading();
    Kit::Send(*this, RequestType::UpdateProfile, ToJson(body),
              [this](RequestType type, const std::string& answer, bool show, const std::string& error) {
                  OnServerResponseFound(type, answer, show, error);
              });
}

void PlayerProfilleManager::OnServerResponseFound(RequestType type, const std::string& answer,
                                                  bool isShowErrorMessage, const std::string& errorText) {
    // Comes before the early returns below, so that no outcome leaves the loading cover up.
    Kit::HideLoading();
    if (type != RequestType::UpdateProfile) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    // A popupText ends the handling: it is shown alone and the records stay unchanged.
    if (!reply.popupText.empty()) return Kit::ShowOk(reply.popupText);
    const std::string message = Kit::MemberText(reply.json, "message");
    if (!message.empty()) Kit::ShowOk(message);
    GlobalGameManager* session = GlobalGameManager::instance;
    // The server's message is shown whatever the result, but only a success value of 1 lets the
    // entries into the account.
    if (Kit::SuccessValue(reply.json) != 1 || !session || !playerPersonalDetails_ || !playerProgressData_) return;
    PlayerPersonalDetails& account = *playerPersonalDetails_;
    account.emailId = Kit::FieldText(GetNode(), "Panel/Email");
    account.userName = Kit::FieldText(GetNode(), "Panel/UserName");
    account.mobileNo = Kit::FieldText(GetNode(), "Panel/Mobile");
    // account refers to the session's own record, so the new values are already in place when it
    // is passed to the setter.
    session->SetPlayerPersonalDetails(account);
    session->SetPlayerProgressData(*playerProgressData_, true);
    if (MainMenuStartup::instance) MainMenuStartup::instance->DownloadUserProfilePicture();
}

}  // namespace zentari
