/*
 * Turns a scene value into a finished scene owned by the caller, or null when it could not be
 * built. The extra screens are installed by callbacks that run inside the scene constructors,
 * before the result is checked.
 */
#include "game/SceneFactory.h"

#include "accounts/MainMenuRegistrationMenu.h"
#include "game/InGameScene.h"
#include "online/CheckPreviousGameStatus.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "game/MainMenuScene.h"

namespace zentari {

std::unique_ptr<SceneInstance> CreateScene(GameScenes scene) {
    switch (scene) {
        case GameScenes::MainMenu: {
            auto menu = std::make_unique<MainMenuScene>(
                [](MainMenuController& controller) {
                    MainMenuRegistrationMenu::Install(controller);
                    // The template name and the function below belong together: the function puts
                    // the component on the probe node it is given.
                    controller.previousGameCheckObject = CheckPreviousGameStatus::TEMPLATE_NAME;
                    controller.attachPreviousGameCheck = [](Node& probe) {
                        probe.AddComponent<CheckPreviousGameStatus>();
                    };
                });
            // The constructor reports failure through Ok(); returning null also destroys the
            // failed instance.
            if (!menu->Ok()) {
                LogError("scene", "the main menu could not be built");
                return nullptr;
            }
            return menu;
        }
        case GameScenes::InGame: {
            auto match = std::make_unique<InGameScene>([](Node& root) { InGameUiManager::AddToScene(root); });
            if (!match->Ok()) {
                LogError("scene", "the match scene could not be built");
                return nullptr;
            }
            return match;
        }
    }
    // Reached by a value without a case above, which gives null like a failed build.
    return nullptr;
}

}  // namespace zentari
