/*
 * Builds the menu by adding its components to the root made by TemplateScene, with the controller
 * first because the screen kinds and the configure callback both work on it.
 */
#include "game/MainMenuScene.h"

#include "accounts/FacebookIntegration.h"
#include "device/NativeFunctionalityIntegration.h"
#include "game/MainMenuScreenKinds.h"
#include "platform/Host.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "match/SoundManager.h"
#include "screens/BackButtonHandller.h"
#include "screens/InstallAPK.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuServerChecks.h"
#include "screens/SocialRewards.h"
#include "screens/MainMenuStartup.h"

namespace zentari {

namespace {
constexpr const char* kTag = "MainMenuScene";
}

MainMenuScene::MainMenuScene(std::function<void(MainMenuController&)> configure) : TemplateScene(kTag, TEMPLATE_NAME) {
    // Without a root nothing is added and configure does not run; CreateScene notices through
    // Ok().
    if (!root_) return;
    auto& controller = root_->AddComponent<MainMenuController>();
    AddMainMenuScreenKinds(controller);
    root_->AddComponent<MainMenuStartup>();
    root_->AddComponent<MainMenuServerChecks>();
    root_->AddComponent<SocialRewards>();
    root_->AddComponent<FacebookIntegration>();
    // The update panel draws over every screen.
    root_->CreateChild("InstallAPK").AddComponent<InstallAPK>();
    root_->AddComponent<SoundManager>();
    root_->AddComponent<BackButtonHandller>(GameScenes::MainMenu);
    root_->AddComponent<NativeFunctionalityIntegration>();
    // Called last, so the callback finds the screen kinds registered and the sibling components in
    // place. An empty function is skipped.
    if (configure) configure(controller);
}

}  // namespace zentari
