/*
 * Closes a screen by destroying its node, and reports its kind and state. The kind sits in one of
 * three fields, and screenCategory tells which of them counts.
 */
#include "screens/ScreenScript.h"

#include "device/NativeFunctionalityIntegration.h"
#include "platform/Node.h"
#include "session/GameConstant.h"

namespace zentari {

void ScreenScript::ToggleScreen(bool isShow) {
    if (isShow) return;  // made shown; nothing more to do
    isHidingScreen = true;
    DestroyScreen();
    // The flag is up only while DestroyScreen runs; after that, IsClosing is what tells that the
    // node awaits destruction.
    isHidingScreen = false;
    isAnimatingScreen = false;
}

int ScreenScript::GetScreenType() const {
    switch (screenCategory) {
        case ScreenCategory::MainMenu: return static_cast<int>(mainMenuScreen);
        case ScreenCategory::InGame: return static_cast<int>(inGameScreens);
        case ScreenCategory::Registraion: return registrationScreens;
    }
    return 0;
}

bool ScreenScript::IsActive() const { return node() && node()->ActiveInHierarchy() && !node()->IsDestroying(); }

bool ScreenScript::IsClosing() const { return node() && node()->IsDestroying(); }

void ScreenScript::DestroyScreen() {
    // Closing twice is harmless, since a node already being destroyed is left alone.
    if (node() && !node()->IsDestroying()) node()->Destroy();
}

void ScreenScript::openprivacyurl() {
    NativeFunctionalityIntegration::OpenOutsideLink(GameConstant::TERMS_AND_CONDITIONS_URL());
}

bool ScreenScript::IsInGameScreen(const Node& node, InGameScreens* kind) {
    const ScreenScript* script = node.GetComponent<ScreenScript>();
    if (!script || script->screenCategory != ScreenCategory::InGame) return false;
    // Written only on success, so the caller's variable keeps its value when the answer is false.
    if (kind) *kind = script->inGameScreens;
    return true;
}

}  // namespace zentari
