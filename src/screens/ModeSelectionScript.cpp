/*
 * Turns a press on the mode screen into the next menu screen. Start gives one handler to each
 * named button under the node, and the handler does nothing without a menu and a session or while
 * the buttons are locked.
 */
#include "screens/ModeSelectionScript.h"

#include <functional>

#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "session/GlobalGameManager.h"

namespace zentari {

void ModeSelectionScript::Start() {
    std::function<void(Node&)> bind = [&](Node& node) {
        if (node.button && !node.button->eventName.empty()) {
            node.button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
        }
        for (const auto& child : node.Children()) bind(*child);
    };
    bind(GetNode());
}

void ModeSelectionScript::OnClickOnButton(const std::string& eventName) {
    MainMenuController* menu = MainMenuController::instance;
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!menu || !session || menu->ISButtonLock()) return;
    MainMenuSound::Click();
    menu->ToggleButtonLock(true);
    if (eventName == "back") {
        menu->ShowScreen(MainMenuScreens::MainMenu);
    } else if (eventName == "classic" || eventName == "quick") {
        // Set before ShowScreen, which may build the next screen at once: "quick" stores true,
        // "classic" stores false.
        session->GetMatchDetails().isQuickMode = eventName == "quick";
        menu->ShowScreen(MainMenuScreens::ColorSelection);
    }
}

}  // namespace zentari
