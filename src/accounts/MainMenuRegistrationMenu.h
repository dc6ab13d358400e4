#pragma once
// The main menu's screen manager as the sign-in screens see it. Install() makes the main
// menu build its Registration screen from the sign-in template, with this adapter and a
// RegistrationManager on it, and open the sub-screen it was asked for.
#include "accounts/RegistrationMenu.h"
#include "platform/Component.h"

namespace zentari {

class MainMenuController;

class MainMenuRegistrationMenu : public Component, public RegistrationMenu {
public:
    static void Install(MainMenuController& controller);

    bool ISButtonLock() const override;
    void ToggleButtonLock(bool lock) override;
    void ShowHub() override;
    void ShowLoadingScreen() override;
    void HideLoadingScreen() override;
    void DestroyRegistrationScreen() override;
    void ShowMessage(const std::string& text, Action action, const std::string& buttonText) override;
    void ShowMessage(const std::string& text, Action yes, Action no, const std::string& yesText,
                     const std::string& noText) override;
    void FetchPlayerProgressData() override;
    void DownloadUserProfilePicture() override;
};

}  // namespace zentari
