#pragma once
// The social sign-in kit's second start-up, with the handler that pauses the game while the
// kit's own pages cover it (time scale 0, so turn timers and delays do not run on), and the
// sign-out that records it locally. One lives in the main-menu scene:
// FacebookIntegration::SharedInstance(); a second one stays inert.
#include "platform/Component.h"

namespace zentari {

class FacebookIntegration : public Component {
public:
    static FacebookIntegration* SharedInstance() { return instance_; }

    FacebookIntegration();
    ~FacebookIntegration() override;

    void Start() override;
    // With a network and a network session: sign out and store 0 under "isLoginWithFacebook".
    void Logout();
    // The kit's pages covered (false) or uncovered (true) the game.
    static void OnVisibilityChanged(bool gameShown);

private:
    static inline FacebookIntegration* instance_ = nullptr;
    bool duplicate_ = false;
};

}  // namespace zentari
