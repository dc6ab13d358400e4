#pragma once
// What the session asks of the scene-level objects that come and go (main-menu screen manager,
// hub, Facebook handler, match link, match driver). Each object fills its entries through a
// HookScope when it is created; they empty when it is destroyed, unless a newer object has
// filled them meanwhile. An empty entry means the object is absent.
#include <functional>
#include <string>
#include <string_view>

#include "platform/Hook.h"

namespace zentari {

struct SessionHooks {
    using Action = std::function<void()>;

    // Main-menu screen manager: a two-button message and the registration sub-screens
    // ("OTP_Verification", "OTP_Login", "Registration").
    Hook<void(const std::string& message, Action yes, Action no, const std::string& yesText,
                       const std::string& noText)>
        showMessage;
    // A given name, spelled as given.
    Hook<void(std::string_view registrationScreen)> showRegistrionSubScreen;
    // Hub: redraw the player's picture after userProfileSprite changed.
    Hook<void()> updateProfilePic;
    // Facebook handler: sign out of the social network.
    Hook<void()> facebookLogOut;
    // Match link: the app came back from the background.
    Hook<void()> onResumeGame;
    // Match driver: the app is quitting.
    Hook<void()> stopGame;
    // The accessibility switches changed (the match redraws its colour marks).
    Hook<void()> accessibilityChanged;
    // Progress upload: send the stored progress report.
    Hook<void()> sendProgressReport;
};

}  // namespace zentari
