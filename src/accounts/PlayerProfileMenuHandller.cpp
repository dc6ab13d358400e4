/*
 * Runs the account menu: it shows who is signed in, leads to the other account screens, logs out
 * and changes the password in a pop-up. Start looks up the parts, binds the buttons and registers
 * the back step, after which button events arrive in OnClickOnButton. A password change is checked
 * locally, sent to the server and finished in OnServerResponseFound, which updates the session's
 * account only on success. The session object holds the account data; this menu keeps only
 * pointers to its own nodes.
 */
#include "accounts/PlayerProfileMenuHandller.h"

#include "accounts/ChangePasswordData.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "screens/MenuScreenKit.h"
#include "session/GlobalGameManager.h"
#include "session/Utility.h"

namespace zentari {

PlayerProfileMenuHandller* PlayerProfileMenuHandller::instance = nullptr;

namespace {
using Kit = MenuScreenKit;

MainMenuController* Menu() { return MainMenuController::instance; }

void Show(MainMenuScreens kind) {
    if (Menu()) Menu()->ShowScreen(kind);
}

// A missing node or one without an input reads as an empty string, so the callers need no null
// checks.
std::string InputText(Node* field) { return field && field->input ? field->input->content : std::string(); }
}  // namespace

PlayerProfileMenuHandller::PlayerProfileMenuHandller() { instance = this; }

// The back step registered in Start calls into this object, so it is replaced with an empty one
// before the object goes.
PlayerProfileMenuHandller::~PlayerProfileMenuHandller() {
    if (Menu()) Menu()->SetBackStep(MainMenuScreens::PlayerProfileMenu, {});
    // Another menu's constructor may already have taken the pointer, and then it must stay as it
    // is.
    if (instance == this) instance = nullptr;
}

// The nodes have to be found before the pop-up is toggled, because toggling does nothing while
// changePasswordPopUp is null.
void PlayerProfileMenuHandller::Start() {
    Node& root = GetNode();
    changePasswordPopUp = root.Find("ChangePasswordPopUp");
    oldPassowordField = root.Find("ChangePasswordPopUp/Panel/OldPassword");
    newPassordField = root.Find("ChangePasswordPopUp/Panel/NewPassword");
    confirmPasswordField = root.Find("ChangePasswordPopUp/Panel/ConfirmPassword");
    Kit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    ToggleChangePassowordPopUp(false);
    if (Menu()) {
        Menu()->SetBackStep(MainMenuScreens::PlayerProfileMenu, Scoped([this] { OnClickOnBackKey(); }));
    }
    if (GlobalGameManager* session = GlobalGameManager::instance) {
        const PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
        Kit::SetLabel(root, "Panel/Name", account.userName);
        // An account without a mobile number shows its e-mail address in the same label.
        Kit::SetLabel(root, "Panel/Mobile", account.mobileNo.empty() ? account.emailId : account.mobileNo);
        Kit::ShowSprite(root.Find("Panel/Avatar/Mask/Photo"), session->userProfileSprite);
    }
}

// The three entries are emptied on opening, not on closing, so each opening starts blank while
// hiding leaves the typed text in place.
void PlayerProfileMenuHandller::ToggleChangePassowordPopUp(bool show) {
    if (!changePasswordPopUp) return;
    if (show) {
        for (Node* field : {oldPassowordField, newPassordField, confirmPasswordField})
            if (field && field->input) field->input->SetText("");
    }
    changePasswordPopUp->SetActive(show);
}

void PlayerProfileMenuHandller::OnClickOnBackKey() {
    if (changePasswordPopUp && changePasswordPopUp->ActiveSelf()) {
        ToggleChangePassowordPopUp(false);
        return;
    }
    Show(MainMenuScreens::MainMenu);
}

// Press() can refuse a press, and then the event is dropped before anything happens. Unknown event
// names fall through without effect.
void PlayerProfileMenuHandller::OnClickOnButton(const std::string& eventName) {
    if (!Kit::Press()) return;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (eventName == "profile") {
        Show(MainMenuScreens::Profile);
    } else if (eventName == "kyc") {
        Show(MainMenuScreens::KYC);
    } else if (eventName == "support") {
        Show(MainMenuScreens::Support);
    } else if (eventName == "transactions") {
        Show(MainMenuScreens::TransactionHistory);
    } else if (eventName == "logout") {
        if (!Menu()) return;
        // The callbacks capture nothing and look up the instances again, so they do not depend on
        // this menu still existing when the player answers.
        Menu()->ShowMessage(
            std::string(MSG_LOGOUT),
            [] {
                if (GlobalGameManager::instance) GlobalGameManager::instance->LogOut();
                // The signed-out player gets the default picture back.
                if (MainMenuStartup::instance) MainMenuStartup::instance->DownloadUserProfilePicture();
                Show(MainMenuScreens::MainMenu);
            },
            [] {}, "Yes", "No");
    } else if (eventName == "changePassword") {
        if (!session) return;
        // Only accounts with the custom login type get the pop-up. The OTP-only mode is tested
        // first and refuses regardless of the login type.
        if (session->onlyOTPLogin) {
            Kit::ShowOk(std::string(MSG_OTP_ONLY));
        } else if (session->GetPlayerPersonalDetails().loginType == LoginType::custom) {
            ToggleChangePassowordPopUp(true);
        } else {
            Kit::ShowOk(std::string(MSG_SOCIAL));
        }
    } else if (eventName == "submitChangePassword") {
        SubmitChangePassword();
    } else if (eventName == "back" || eventName == "changePasswordBack") {
        OnClickOnBackKey();
    }
}

// The checks run in order and stop at the first failure with a toast, before the loading display
// appears. The confirmation needs no validity check of its own, since it must equal a new password
// that has already passed.
void PlayerProfileMenuHandller::SubmitChangePassword() {
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) return;
    ChangePasswordData body;
    body.userId = session->GetPlayerPersonalDetails().userId;
    body.oldPassword = InputText(oldPassowordField);
    body.newPassword = InputText(newPassordField);
    body.confirmPassword = InputText(confirmPasswordField);
    if (!Utility::IsValidPassword(body.oldPassword)) return Kit::ShowToast(std::string(MSG_OLD_PASSWORD));
    if (!Utility::IsValidPassword(body.newPassword)) return Kit::ShowToast(std::string(MSG_NEW_PASSWORD));
    if (body.newPassword != body.confirmPassword) return Kit::ShowToast(std::string(MSG_MISMATCH));
    Kit::ShowLoading();
    Kit::Send(*this, RequestType::ChangePassword, ToJson(body),
              [this](RequestType type, const std::string& answer, bool show, const std::string& error) {
                  OnServerResponseFound(type, answer, show, error);
              });
}

// Loading is hidden before anything else, so none of the early returns can leave it up. A popup
// text ends the handling; otherwise the server's message is shown for success and failure alike.
void PlayerProfileMenuHandller::OnServerResponseFound(RequestType type, const std::string& answer,
                                                      bool isShowErrorMessage, const std::string& errorText) {
    Kit::HideLoading();
    if (type != RequestType::ChangePassword) return;
    const ServerAnswer reply = ServerAnswer::Read(answer, isShowErrorMessage, errorText);
    if (!reply.popupText.empty()) return Kit::ShowOk(reply.popupText);
    const std::string message = Kit::MemberText(reply.json, "message");
    if (!message.empty()) Kit::ShowOk(message);
    GlobalGameManager* session = GlobalGameManager::instance;
    // Only a success value of 1 changes the account. With any other value the pop-up stays open
    // and the stored password is untouched.
    if (Kit::SuccessValue(reply.json) != 1 || !session) return;
    PlayerPersonalDetails& account = session->GetPlayerPersonalDetails();
    // The password comes from the entry as it stands when the answer arrives, not from the request
    // that was sent.
    account.password = InputText(newPassordField);
    session->SetPlayerPersonalDetails(account);
    ToggleChangePassowordPopUp(false);
}

}  // namespace zentari
