#pragma once
// The settings screen, in both scenes: the music and effect switches, the colour-blind marks and
// large text switches (each saved and applied at once), and the rules, privacy and terms links. Its presses follow the lock of the scene's screen
// manager; the click sounds after the press is handled, so switching effects off is silent.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "session/GameScenes.h"
#include "session/SettingsData.h"

namespace zentari {

class Node;

class SettingsManager : public Component {
public:
    explicit SettingsManager(GameScenes scene = GameScenes::MainMenu);

    void Start() override;
    void OnClickOnButton(const std::string& eventName);

    // The scene's screen manager: its lock, and what "back" does (the hub in the main menu,
    // closing the pop-up in a match). Tests may replace them.
    std::function<bool()> isLocked;
    std::function<void()> lock;
    std::function<void()> close;

    GameScenes currentScene;
    SettingsData* settingsData = nullptr;
    Node* musicImage = nullptr;
    Node* sfxImage = nullptr;
    Node* colourMarksImage = nullptr;
    Node* largeTextImage = nullptr;
    std::string onSprite = "art/UI/ToggleOn.png";
    std::string offSprite = "art/UI/ToggleOff.png";

private:
    void ShowSwitches();
    void OpenLink(const std::string& url);
};

}  // namespace zentari
