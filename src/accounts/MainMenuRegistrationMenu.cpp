/*
 * Passes the sign-in flow's requests on to the main menu's controller or its start-up object. Both
 * are looked up again on each call and no pointer to them is kept, so a request made while the
 * target does not exist is dropped; the two start-up calls then leave a debug line. Control comes
 * in through Install, which registers how the Registration screen is built, and later through the
 * RegistrationManager that was handed this adapter.
 */
#include "accounts/MainMenuRegistrationMenu.h"

#include "accounts/RegistrationManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuStartup.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr std::string_view kTag = "Registration";
MainMenuController* Menu() { return MainMenuController::instance; }
}  // namespace

void MainMenuRegistrationMenu::Install(MainMenuController& controller) {
    MainMenuController::ScreenKind kind;
    kind.templateName = std::string(RegistrationManager::SCREEN_TEMPLATE);
    // The adapter is added before the manager because the manager's constructor takes its address.
    // ShowScreen comes last, once both are on the node.
    kind.bind = [](Node& screen, const MainMenuController::ScreenValues& values) {
        auto& adapter = screen.AddComponent<MainMenuRegistrationMenu>();
        auto& manager = screen.AddComponent<RegistrationManager>(&adapter);
        auto sub = RegistrationScreenFromName(values.registrationScreen);
        // With no recognised sub-screen name the session's login mode decides. A missing session
        // counts as OTP-only, so OTP_Login opens; Registration needs a live session with
        // onlyOTPLogin false.
        if (!sub) {
            const bool onlyOtp = !GlobalGameManager::instance || GlobalGameManager::instance->onlyOTPLogin;
            sub = onlyOtp ? RegistrationScreens::OTP_Login : RegistrationScreens::Registration;
        }
        manager.ShowScreen(*sub);
    };
    controller.SetScreenKind(MainMenuScreens::Registration, std::move(kind));
}

// Without a menu the answer is false, so callers see the buttons as unlocked.
bool MainMenuRegistrationMenu::ISButtonLock() const { return Menu() && Menu()->ISButtonLock(); }

void MainMenuRegistrationMenu::ToggleButtonLock(bool lock) {
    if (Menu()) Menu()->ToggleButtonLock(lock);
}

void MainMenuRegistrationMenu::ShowHub() {
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::MainMenu);
}

void MainMenuRegistrationMenu::ShowLoadingScreen() {
    if (Menu()) Menu()->ShowScreen(MainMenuScreens::LoadingScreen);
}

void MainMenuRegistrationMenu::HideLoadingScreen() {
    if (Menu()) Menu()->DestroyScreen(MainMenuScreens::LoadingScreen);
}

void MainMenuRegistrationMenu::DestroyRegistrationScreen() {
    if (Menu()) Menu()->DestroyScreen(MainMenuScreens::Registration);
}

void MainMenuRegistrationMenu::ShowMessage(const std::string& text, Action action, const std::string& buttonText) {
    if (Menu()) Menu()->ShowMessage(text, std::move(action), buttonText);
}

void MainMenuRegistrationMenu::ShowMessage(const std::string& text, Action yes, Action no, const std::string& yesText,
                                           const std::string& noText) {
    if (Menu()) Menu()->ShowMessage(text, std::move(yes), std::move(no), yesText, noText);
}

void MainMenuRegistrationMenu::FetchPlayerProgressData() {
    if (MainMenuStartup::instance) {
        MainMenuStartup::instance->FetchPlayerProgressData();
    } else {
        LogDebug(kTag, "progress fetch after sign-in: no main-menu start-up");
    }
}

void MainMenuRegistrationMenu::DownloadUserProfilePicture() {
    if (MainMenuStartup::instance) {
        MainMenuStartup::instance->DownloadUserProfilePicture();
    } else {
        LogDebug(kTag, "picture download after sign-in: no main-menu start-up");
    }
}

}  // namespace zentari
