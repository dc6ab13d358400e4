#pragma once
// The tabbed profile screen (tabs Profile, Transactions, Kyc, Support): per-field edit pop-ups,
// the statistics panel, the avatar choice, the password change, logging out and the support
// form. The screen that hosts it calls Init(tab). ProfileManager::instance is the live one.
//
// Template "menu_profile_tabs": "Tabs/<tab>" buttons and "Pages/<tab>" pages in ProfileScreens
// order; the profile page's "ProfileBg/Mask/Photo" and "UserName/Text", "EmailId/Text",
// "PhoneNo/Text"; "FieldPopUp/Panel" with "Heading", "Description", "Field"; "Stats/Panel" with
// "<Mode>/<Line>/Text" and ".../Bar"; "AvatarPopUp/Panel/Grid/Avatar_<name>"; "PasswordPopUp/Panel"
// with "OldPassword", "NewPassword", "ConfirmPassword"; the support page's entry "Support/Text";
// the KYC page's sub-screens "Pages/Kyc/<KYCScreens2 name>" (the tab is in ProfileManagerKyc.cpp).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "accounts/ChangePasswordData.h"
#include "accounts/KYCScreens2.h"
#include "accounts/KycRecords.h"
#include "accounts/UpdateProfileData.h"
#include "backend/RequestType.h"
#include "backend/ServerAnswer.h"
#include "platform/Component.h"
#include "platform/Hook.h"
#include "platform/Image.h"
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
    // Opened over the redeem screen: the redeem screen reads the record again when this closes.
    Hook<void()> closedOverRedeem;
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

    // The KYC tab.
    static constexpr std::string_view MSG_VERIFY_MOBILE = "Please verify your mobile number.";
    static constexpr std::string_view MSG_NO_MOBILE = "Please add mobile number to verify it.";
    static constexpr std::string_view MSG_MOBILE_VERIFIED = "Your mobile number already verified.";
    static constexpr std::string_view MSG_ENTER_OTP = "Please enter valid OTP";
    static constexpr std::string_view MSG_ENTER_MOBILE = "Please enter valid mobile number.";
    static constexpr std::string_view MSG_PAN_ALREADY =
        "You have already submited your pan details you cannot upload multiple documents";
    static constexpr std::string_view MSG_ADHAR_ALREADY =
        "You have already submited your adhar details you cannot upload multiple documents";
    static constexpr std::string_view MSG_UPDATE_ADHAR =
        "Your adhar is already verified are you sure you wants to update your adhar details?";
    static constexpr std::string_view MSG_UPDATE_PAN =
        "Your pan is already verified are you sure you wants to update your pan details?";
    static constexpr std::string_view MSG_WAIT_ADHAR = "Please wait until adhar details download";
    static constexpr std::string_view MSG_WAIT_PAN = "Please wait until Pan details download";
    static constexpr std::string_view MSG_OTP_MAIL = "Please enter OTP sent to your mail id.";
    static constexpr std::string_view MSG_WRONG = "Something went wrong.";
    static constexpr std::string_view MSG_CHOOSE_PICTURES = "Please choose a picture for every side of the document.";

    void ShowKYCScreen(KYCScreens2 screen);
    void UpdateScreenData(ProfileScreens profileScreen, KYCScreens2 kycScreen);
    void ReSendOtp(const std::string& mobile);
    void OnImageDownloadComplete(ImagePtr picture, const std::string& name);
    void LoadImageFromGallary(const std::string& name);
    void OnImageLoadedSuccessfully(ImagePtr picture);
    KYCScreens2 CurrentKycScreen() const { return kycScreen_; }
    // The displayed picture of slot "adhar_front", "adhar_back" or "pan".
    ImagePtr SlotPicture(const std::string& name) const;

    // The tab's record; a non-empty userId means it was fetched. Memory only.
    KycDetails2 kycDetails;
    std::string changedMobileNumber;
    // The picture downloads of the KYC slots; stopped when the screen goes.
    std::vector<RoutineHandle> listOfImageDownloadCorotines;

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
    // The KYC tab's side (ProfileManagerKyc.cpp).
    void OpenKycTab();
    bool HandleKycEvent(const std::string& eventName);
    void OnKycAnswer(RequestType type, const ServerAnswer& reply);
    void EditKycField(const std::string& eventName);
    void SubmitAdhar();
    void SubmitPan();
    void SubmitBank();
    void SendKyc(const AddKycData& body);
    void ShowSlot(const std::string& name);
    void StartSlotDownloads();
    Routine DownloadSlot(std::string url, std::string name);
    Node* KycScreen(KYCScreens2 screen) const;
    // "open RedeemAmount": the redeem screen under this one comes back, or is opened.
    void ReturnToRedeem();

    PlayerPersonalDetails* account_ = nullptr;
    PlayerProgressData* progress_ = nullptr;
    std::function<void(const std::string&)> fieldSubmit_;
    ProfileScreens current_ = ProfileScreens::Profile;
    KYCScreens2 kycScreen_ = KYCScreens2::Details;
    std::string pickSlot_;                 // where the next picked picture goes
    ImagePtr shownAdharFront_, shownAdharBack_, shownPan_;  // displayed, not yet accepted
    bool bound_ = false;
};

}  // namespace zentari
