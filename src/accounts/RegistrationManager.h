#pragma once
// The sign-in screen: shows one of seven sub-screens at a time in its own node, wires their
// controls, checks what was typed, sends the account requests and reads their answers. On a
// successful sign-in it fills the session's account record, saves it and returns to the hub.
//
// The main menu creates it with Create() when it shows its Registration screen and then calls
// ShowScreen(kind). RegistrationManager::instance is the live one (the Facebook sign-in reaches
// it there).
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "accounts/RegistrationMenu.h"
#include "accounts/RegistrationScreens.h"
#include "backend/RequestType.h"
#include "backend/ServerAnswer.h"
#include "platform/Component.h"
#include "platform/Templates.h"
#include "session/PlayerPersonalDetails.h"

namespace zentari {

class Node;

class RegistrationManager : public Component {
public:
    static RegistrationManager* instance;  // set by the constructor, cleared by the destructor

    // Template names of the sub-screens, indexed by RegistrationScreens.
    static const std::array<std::string, REGISTRATION_SCREEN_COUNT>& DefaultScreens();
    // Template of the screen that holds the sub-screens.
    static constexpr std::string_view SCREEN_TEMPLATE = "registration_screen";

    // Messages of the field checks.
    static constexpr std::string_view MSG_USER_NAME = "Please enter user name";
    static constexpr std::string_view MSG_EMAIL = "Please enter valid email address";
    static constexpr std::string_view MSG_MOBILE_10 = "Mobile no should contains 10 numbers";
    static constexpr std::string_view MSG_PASSWORD = "Password must contains atleast 3 characters";
    static constexpr std::string_view MSG_TERMS = "Please accept terms & condtions to continue";
    static constexpr std::string_view MSG_LOGIN_MOBILE = "Please enter valid mobile no";
    static constexpr std::string_view MSG_OTP = "Please enter valid OTP";
    static constexpr std::string_view MSG_MOBILE = "Please enter valid mobile number.";
    // Messages of the answers.
    static constexpr std::string_view MSG_CONTACT_SUFFIX = " Please contact us to unblock your account";
    static constexpr std::string_view MSG_TAKE_OVER =
        "This account is already used on another device do you want to close other device session and continue "
        "with this device?";
    static constexpr std::string_view MSG_NO_FACEBOOK_ACCOUNT =
        "Account not exist with this facebook account, Register with facebook?";
    static constexpr std::string_view MSG_PASSWORD_SENT = "Password is sent on your mobile number.";
    static constexpr std::string_view MSG_INVALID_USER = "Invalid user.";

    explicit RegistrationManager(RegistrationMenu* menu);
    ~RegistrationManager() override;

    // Builds the screen template as the last child of `parent` and attaches a manager to it.
    // Null (with the error logged) when the template cannot be built.
    static RegistrationManager* Create(Node& parent, RegistrationMenu* menu);

    std::array<std::string, REGISTRATION_SCREEN_COUNT> screens;
    std::function<void(const std::string&)> OnMobileNumberSubmitCallBackMethod;

    void ShowScreen(RegistrationScreens kind);
    void OnClickOnButton(const std::string& eventName, RegistrationScreens kind);
    void OnSocialLoginCompleted(const std::string& socialId, const std::string& name);
    void RegisterOrLoginWithSocialId(bool isLogin);
    void OnClickOnFbMobile(const std::string& number);
    void OnClickOnForgotPassword(const std::string& number);
    // Sends ResendOtp for the number; the loading overlay only when asked.
    void ReSendOtp(const std::string& number, bool showLoading = true);
    void SetMobileNumberCallBackMethod(std::function<void(const std::string&)> action);
    void OnServerResponseFound(RequestType type, const std::string& answer, bool isShowErrorMessage,
                               const std::string& errorText);

    // The live account record: the session's, or a record of this manager without a session.
    PlayerPersonalDetails& Record();
    // The sub-screen of that kind in the container (not one being destroyed), or null.
    Node* GetSubScreen(RegistrationScreens kind) const;
    // The container the sub-screens are placed in (the manager's own node).
    Node* Layer() const { return node(); }

private:
    void Save();
    bool OnlyOtpLogin() const;
    void ShowCodeNumber(Node& subScreen, RegistrationScreens kind);
    void WireControls(Node& subScreen, RegistrationScreens kind);
    std::string FieldText(RegistrationScreens kind, std::string_view path) const;
    bool TermsAccepted(RegistrationScreens kind) const;
    void SetTermsMark(RegistrationScreens kind, bool visible);

    void SubmitRegistration();
    void SubmitOtpLogin();
    void SubmitLogin();
    void SubmitOtpVerification();
    void SubmitChangeMobile();
    void SubmitForgotPassword();
    void SubmitEnterMobile();
    void OnBack(RegistrationScreens kind);
    void OnFacebook();

    void Send(RequestType type, const std::string& body, bool showLoading);
    void ShowOk(const std::string& text, RegistrationMenu::Action action = {});
    // The server's text, or the no-answer text when it sent none.
    void ShowServerText(const std::string& text);
    void ShowBlocked(const std::string& reason);
    void ShowToast(const std::string& text);
    void SendLoginFromRecord(bool showLoading);
    // Wraps an action so it does nothing once this manager is gone.
    RegistrationMenu::Action Guarded(std::function<void(RegistrationManager&)> action);

    void OnSignUpAnswer(RequestType type, const ServerAnswer& reply);
    void OnLoginAnswer(const ServerAnswer& reply);
    void OnOtpAnswer(const ServerAnswer& reply);
    void OnResendAnswer(const ServerAnswer& reply);
    void OnForgotAnswer(const ServerAnswer& reply);
    void OnDeviceAnswer(const ServerAnswer& reply);
    void OnUpdateProfileAnswer(const ServerAnswer& reply);

    RegistrationMenu* menu_;
    PlayerPersonalDetails ownRecord_;
};

}  // namespace zentari
