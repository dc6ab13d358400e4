/*
 * Builds the match overlay and registers the result and settings screens on its manager, each as a
 * template name with a function that attaches the component.
 */
#include "game/MatchScreens.h"

#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "screens/SettingsManager.h"
#include "screens/WinningScreenManager.h"

namespace zentari {

InGameUiManager* AddMatchScreens(Node& sceneRoot) {
    InGameUiManager* ui = InGameUiManager::AddToScene(sceneRoot);
    // Without an overlay there is no manager to register on, so the caller gets null.
    if (!ui) return nullptr;
    using ScreenValues = InGameUiManager::ScreenValues;
    ui->SetScreenKind(InGameScreens::WinnerScreen, {"screen_winner", [](Node& screen, const ScreenValues&) {
                                                        screen.AddComponent<WinningScreenManager>();
                                                    }});
    // The same component as in the main menu, told here that it serves the match scene.
    ui->SetScreenKind(InGameScreens::Settings, {"screen_settings", [](Node& screen, const ScreenValues&) {
                                                    screen.AddComponent<SettingsManager>(GameScenes::InGame);
                                                }});
    return ui;
}

}  // namespace zentari
