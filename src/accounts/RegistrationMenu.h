#pragma once
// What the sign-in screens ask of the main menu's screen manager. The main menu provides it
// when it creates the Registration screen; tests provide their own.
#include <functional>
#include <string>

namespace zentari {

class RegistrationMenu {
public:
    using Action = std::function<void()>;

    virtual ~RegistrationMenu() = default;

    // The main menu's button lock (it releases itself 0.5 s after locking).
    virtual bool ISButtonLock() const = 0;
    virtual void ToggleButtonLock(bool lock) = 0;

    virtual void ShowHub() = 0;                  // ShowScreen(MainMenu)
    virtual void ShowLoadingScreen() = 0;        // ShowScreen(LoadingScreen)
    virtual void HideLoadingScreen() = 0;        // DestroyScreen(LoadingScreen)
    virtual void DestroyRegistrationScreen() = 0;  // DestroyScreen(Registration)

    // One-button and two-button messages; an action may be empty.
    virtual void ShowMessage(const std::string& text, Action action, const std::string& buttonText) = 0;
    virtual void ShowMessage(const std::string& text, Action yes, Action no, const std::string& yesText,
                             const std::string& noText) = 0;

    // Start-up fetches run again once an account has signed in.
    virtual void FetchPlayerProgressData() = 0;
    virtual void DownloadUserProfilePicture() = 0;
};

}  // namespace zentari
