#pragma once
// The tabbed profile screen (tabs Profile, Transactions, Kyc, Support): per-field edit pop-ups,
// the statistics panel, the avatar choice, the password change, logging out and the support
// form. The screen that hosts it calls Init(tab). ProfileManager::instance is the live one.
//
// Template "menu_profile_tabs": "Tabs/<tab>" buttons and "Pages/<tab>" pages in ProfileScreens
// order; the profile page's "ProfileBg/Mask/Photo" and "UserName/Text", "EmailId/Text",
// "PhoneNo/Text"; "FieldPopUp/Panel" with "Heading", "Description", "Field"; "Stats/Panel" with
// "<Mode>/<Line>/Text" and ".../Bar"; "AvatarPopUp/Panel/Grid/Avatar_<name>"; "PasswordPopUp/Panel"
// with "OldPassword", "NewPassword", "ConfirmPassword"; the support page's entry "Support/Text".
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/ChangePasswordData.h"
#include "accounts/UpdateProfileData.h"
#include "backend/RequestType.h"
#include "platform/Component.h"
#include "platform/NodeParts.h"
#include "session/PlayerProgressData.h"
#include "session/SpriteHandle.h"

namespace zentari {

class Node;
struct PlayerPersonalDetails;

enum class ProfileScreens : int { Profile = 0, Transactions = 1, Kyc = 2, Support = 3 };
inline constexpr int PROFILE_SCREEN_COUNT = 4;

class ProfileManager : public Component {
public:
    static ProfileManager* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view TEMPLATE = "menu_profile_tabs";
    static constexpr std::string_view MSG_LOGOUT = "Are you sure you want to logout";
    static constexpr std::string_view MSG_PASSWORD = "Password must contains atleast 3 characters";
    static constexpr std::string_view MSG_MISMATCH = "old and new password does not matched.";
    static constexpr std::string_view MSG_EMPTY_FEEDBACK = "Please write your queries or ideas.";
    static constexpr std::string_view MSG_FEEDBACK_THANKS = "Thank you for submiting your feedback.";
    static constexpr float STATS_FILL_TIME = 1.0f;

    // One line of the statistics panel.
    struct StatLine {
        std::string path;  // "Offline/Classic"
        std::string text;  // "Classic Mode Win Matches 2/3 (66.66%)"
        float fill = 0;    // wins / games, 0 without games
    };
    // The twelve lines (four modes, three lines each) for the counters.
    static std::vector<StatLine> StatLines(const WinMatches& winMatches);
    // Wins in games as a percentage, its general decimal form cut to five characters; "0" without games.
    static std::string ShareText(int wins, int games);

    // Builds the screen as the last child of `parent` and attaches a manager; null (logged) when
    // the template cannot be built. The host then calls Init.
    static ProfileManager* Create(Node& parent);

    ProfileManager();
    ~ProfileManager() override;

    void Start() override;

    void Init(ProfileScreens tab);
    void ShowScreen(ProfileScreens tab);
    void handleEvents(const std::string& eventName);  // name as the screens call it
    void OnChangeProfileImage(Node& image);
    void changeProfile(const SpriteHandle& picture);  // name as the screens call it
    void ToggleStats(bool show);
    // The field pop-up; `submit` runs on its submit button with the typed text.
    void ToggleFieldPopUp(bool show, const std::string& description = {}, const std::string& placeholder = {},
                          const std::string& heading = {}, ContentType inputKind = ContentType::Standard,
                          std::function<void(const std::string&)> submit = {});
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    ProfileScreens CurrentTab() const { return current_; }

    UpdateProfileData updateProfileData;
    ChangePasswordData changePasswordData;
    SpriteHandle selectedSprite;

private:
    void Bind();
    void FillDetails();
    void EditField(const std::string& heading, const std::string& description, const std::string& placeholder,
                   ContentType kind, bool (*check)(std::string_view), std::string UpdateProfileData::*member,
                   const char* label, const char* invalid);
    void SubmitPassword();
    void SubmitFeedback();
    void Send(RequestType type, const std::string& body);
    void SetPopUp(const char* path, bool show);
    void Back();

    PlayerPersonalDetails* account_ = nullptr;
    PlayerProgressData* progress_ = nullptr;
    std::function<void(const std::string&)> fieldSubmit_;
    ProfileScreens current_ = ProfileScreens::Profile;
    bool bound_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace zentari
