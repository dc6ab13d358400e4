#pragma once
// Carried by every screen instance: says which kind of screen it is and opens and closes it.
// A screen is shown as soon as it is made; closing destroys it at the end of the frame (until
// then it still sits in its layer, which the managers' layer checks rely on).
#include "platform/Component.h"
#include "match/InGameScreens.h"
#include "screens/MainMenuScreens.h"
#include "screens/ScreenCategory.h"

namespace zentari {

class ScreenScript : public Component {
public:
    ScreenScript() = default;
    explicit ScreenScript(InGameScreens kind) : screenCategory(ScreenCategory::InGame), inGameScreens(kind) {}
    explicit ScreenScript(MainMenuScreens kind) : screenCategory(ScreenCategory::MainMenu), mainMenuScreen(kind) {}

    ScreenCategory screenCategory = ScreenCategory::InGame;
    MainMenuScreens mainMenuScreen = MainMenuScreens::Splash;
    InGameScreens inGameScreens = InGameScreens::SocketMessage;
    int registrationScreens = 0;
    bool isHidingScreen = false;
    bool isAnimatingScreen = false;

    // true: open (the instance is already shown); false: close (destroyed at the end of the frame).
    void ToggleScreen(bool isShow);
    // The kind's value within its category.
    int GetScreenType() const;
    InGameScreens GetInGameScreen() const { return inGameScreens; }
    MainMenuScreens GetMainMenuScreen() const { return mainMenuScreen; }
    bool IsActive() const;
    bool IsHiding() const { return isHidingScreen; }
    // Closed already and waiting for the end of the frame.
    bool IsClosing() const;
    void DestroyScreen();
    // The terms page in the system browser (for a template's link control).
    void openprivacyurl();

    // The in-match kind of a node carrying a screen script of that category.
    static bool IsInGameScreen(const Node& node, InGameScreens* kind = nullptr);
};

}  // namespace zentari
