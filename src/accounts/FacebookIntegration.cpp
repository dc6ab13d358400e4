#include "accounts/FacebookIntegration.h"

#include "platform/Facebook.h"
#include "platform/FrameLoop.h"
#include "platform/Preferences.h"
#include "platform/Reachability.h"

namespace zentari {

FacebookIntegration::FacebookIntegration() {
    if (instance_ && instance_ != this) {
        duplicate_ = true;
        return;
    }
    instance_ = this;
}

FacebookIntegration::~FacebookIntegration() {
    if (instance_ == this) instance_ = nullptr;
    // Never leave the game frozen behind a sign-in that ends with the scene.
    if (!duplicate_ && FrameLoop::instance) FrameLoop::instance->SetTimeScale(1);
}

void FacebookIntegration::Start() {
    // A second one stays inert: its node may carry other parts of the scene.
    if (duplicate_) return;
    FacebookKit* kit = FacebookKit::instance;
    if (!kit) return;
    kit->Init(
        [](bool ok) {
            if (ok && FacebookKit::instance) FacebookKit::instance->ActivateApp();
        },
        [](bool gameShown) { OnVisibilityChanged(gameShown); });
}

void FacebookIntegration::OnVisibilityChanged(bool gameShown) {
    if (FrameLoop::instance) FrameLoop::instance->SetTimeScale(gameShown ? 1 : 0);
}

void FacebookIntegration::Logout() {
    FacebookKit* kit = FacebookKit::instance;
    const bool online = Reachability::IsNetworkAvailableNow();
    if (!kit || !online || !kit->IsLoggedIn()) return;
    kit->LogOut();
    if (Preferences::instance) Preferences::instance->SetInt("isLoginWithFacebook", 0);
}

}  // namespace zentari
