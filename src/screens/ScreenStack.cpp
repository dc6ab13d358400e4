/*
 * Reads a screen's kind back from its ScreenScript, once per scene. The category is checked first
 * because a script also carries a default kind for the other scene, which would otherwise pass for
 * a real one.
 */
#include "screens/ScreenStack.h"

#include "platform/Node.h"
#include "screens/ScreenScript.h"

namespace zentari {

template <> std::optional<MainMenuScreens> KindOfScreen<MainMenuScreens>(const Node& screen) {
    const ScreenScript* script = screen.GetComponent<ScreenScript>();
    if (!script || script->screenCategory != ScreenCategory::MainMenu) return std::nullopt;
    return script->mainMenuScreen;
}

template <> std::optional<InGameScreens> KindOfScreen<InGameScreens>(const Node& screen) {
    InGameScreens kind{};
    if (!ScreenScript::IsInGameScreen(screen, &kind)) return std::nullopt;
    return kind;
}

}  // namespace zentari
