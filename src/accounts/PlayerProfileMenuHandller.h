#pragma once
// The profile menu ("My Account"): leads to the profile, KYC, support and history screens,
// changes the password in its own pop-up, and logs out. PlayerProfileMenuHandller::instance is
// the live menu. (The class name is the one the screens know it by.)
//
// Template parts: "Panel/Avatar/Mask/Photo", "Panel/Name", "Panel/Mobile", the menu buttons, and
// "ChangePasswordPopUp" with "Panel/OldPassword", "Panel/NewPassword", "Panel/ConfirmPassword".
#include <memory>
#include <string>

#include "backend/RequestType.h"
#include "platform/Component.h"

namespace zentari {

class Node;

class PlayerProfileMenuHandller : public Component {
public:
    static PlayerProfileMenuHandller* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view MSG_LOGOUT = "Are you sure you want to logout?";
    static constexpr std::string_view MSG_OTP_ONLY = "You cannot change password";
    static constexpr std::string_view MSG_SOCIAL =
        "You have login with social platform you cannot change your password";
    static constexpr std::string_view MSG_OLD_PASSWORD = "Old password must contains atleast 3 characters";
    static constexpr std::string_view MSG_NEW_PASSWORD = "New password must contains atleast 3 characters";
    static constexpr std::string_view MSG_MISMATCH = "Old and new password does not matched.";

    PlayerProfileMenuHandller();
    ~PlayerProfileMenuHandller() override;

    void Start() override;

    void OnClickOnButton(const std::string& eventName);
    // Closes the password pop-up when it is open, else returns to the hub.
    void OnClickOnBackKey();
    void ToggleChangePassowordPopUp(bool show);  // name as the screens call it
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    Node* changePasswordPopUp = nullptr;
    Node* oldPassowordField = nullptr;  // names as the screen's parts call them
    Node* newPassordField = nullptr;
    Node* confirmPasswordField = nullptr;

private:
    void SubmitChangePassword();

};

}  // namespace zentari
