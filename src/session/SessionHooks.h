#pragma once
// What the session asks of the scene-level objects that come and go (main-menu screen manager,
// hub, Facebook handler, match link, match driver). Each object sets its entries when it is
// created and clears them when it is destroyed; an empty entry means the object is absent.
#include <functional>
#include <string>
#include <string_view>

namespace zentari {

struct SessionHooks {
    using Action = std::function<void()>;

    // Main-menu screen manager: a two-button message and the registration sub-screens
    // ("OTP_Verification", "OTP_Login", "Registration").
    std::function<void(const std::string& message, Action yes, Action no, const std::string& yesText,
                       const std::string& noText)>
        showMessage;
    std::function<void(std::string_view registrationScreen)> showRegistrionSubScreen;
    // Hub: redraw the player's picture after userProfileSprite changed.
    Action updateProfilePic;
    // Facebook handler: sign out of the social network.
    Action facebookLogOut;
    // Match link: the app came back from the background.
    Action onResumeGame;
    // Match driver: the app is quitting.
    Action stopGame;
};

}  // namespace zentari
