/*
 * Connects the settings screen's nodes to the player's stored choices. The constructor picks the
 * lock and close actions for the scene, Start finds the switch pictures and gives the buttons
 * their listener, and from then on OnClickOnButton drives everything. A press that changes a
 * choice stores it in the session and redraws the switches through ShowSwitches, which reads the
 * stored values back. Start has to run before the first press, as it sets settingsData and the
 * listeners.
 */
#include "screens/SettingsManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "device/GameAnalytics.h"
#include "device/NativeFunctionalityIntegration.h"
#include "platform/Config.h"
#include "platform/Node.h"
#include "platform/TextCatalogue.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "screens/MainMenuSound.h"
#include "session/GameConstant.h"
#include "session/GameLanguage.h"
#include "session/GlobalGameManager.h"

namespace zentari {

// The actions look the manager up at each press instead of keeping a pointer, so one that is gone
// counts as unlocked and closing does nothing.
SettingsManager::SettingsManager(GameScenes scene) : currentScene(scene) {
    if (scene == GameScenes::MainMenu) {
        isLocked = [] { return MainMenuController::instance && MainMenuController::instance->ISButtonLock(); };
        lock = [] {
            if (MainMenuController::instance) MainMenuController::instance->ToggleButtonLock(true);
        };
        close = [] {
            if (MainMenuController::instance) MainMenuController::instance->ShowScreen(MainMenuScreens::MainMenu);
        };
    } else {
        isLocked = [] { return InGameUiManager::instance && InGameUiManager::instance->ISButtonLock(); };
        lock = [] {
            if (InGameUiManager::instance) InGameUiManager::instance->ToggleButtonLock(true);
        };
        close = [] {
            if (InGameUiManager::instance) InGameUiManager::instance->DestroyOldScreen(InGameScreens::Settings);
        };
    }
}

void SettingsManager::Start() {
    // Points into the session's own record, so a switch flips the live value. Without a session it
    // stays null and the music and effect presses change nothing.
    if (GlobalGameManager::instance) settingsData = &GlobalGameManager::instance->GetSettingsData();
    musicImage = GetNode().Find("Panel/Music/Switch");
    sfxImage = GetNode().Find("Panel/Sfx/Switch");
    colourMarksImage = GetNode().Find("Panel/Marks/Switch");
    largeTextImage = GetNode().Find("Panel/LargeText/Switch");
    // A std::function, because the lambda has to call itself to walk the whole tree. It is needed
    // only during Start; the listeners capture just this component.
    std::function<void(Node&)> bind = [&](Node& node) {
        if (node.button && !node.button->eventName.empty()) {
            node.button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
        }
        for (const auto& child : node.Children()) bind(*child);
    };
    bind(GetNode());
    ShowSwitches();
}

void SettingsManager::ShowSwitches() {
    if (!settingsData) return;
    auto show = [this](Node* image, bool on) {
        if (!image) return;
        // A switch node without a picture gets one here, so the path below has somewhere to go.
        if (!image->picture) image->picture.emplace();
        image->picture->path = on ? onSprite : offSprite;
    };
    show(musicImage, settingsData->isMusicOn);
    show(sfxImage, settingsData->isSfxOn);
    if (GlobalGameManager::instance) {
        const AccessibilityData& access = GlobalGameManager::instance->GetAccessibilityData();
        show(colourMarksImage, access.isColourMarksOn);
        show(largeTextImage, access.isLargeTextOn);
    }
    // The language in its own name: a player who cannot read the current one still finds theirs.
    if (Node* choice = GetNode().Find("Panel/Language/Choice/Text"); choice && choice->text)
        choice->text->content = GameLanguage::NameOf(TextLanguage());
}

void SettingsManager::OpenLink(const std::string& url) {
    NativeFunctionalityIntegration::OpenOutsideLink(url);
}

void SettingsManager::OnClickOnButton(const std::string& eventName) {
    // Tested before the lock is taken, otherwise the press would block itself. A press refused
    // here makes no click either.
    if (isLocked && isLocked()) return;
    if (lock) lock();
    GlobalGameManager* session = GlobalGameManager::instance;
    if (eventName == "back") {
        if (close) close();
    } else if ((eventName == "music" || eventName == "sfx") && session && settingsData) {
        if (eventName == "music") settingsData->isMusicOn = !settingsData->isMusicOn;
        else settingsData->isSfxOn = !settingsData->isSfxOn;
        // The flip was made in place, so the redraw can come before the save.
        ShowSwitches();
        session->SetSettingsData(*settingsData);
        MainMenuSound::UpdateSounds();
    } else if ((eventName == "colour_marks" || eventName == "large_text") && session) {
        // Unlike the sound settings this is a copy: the flip counts only once it is handed back,
        // so the save must come before ShowSwitches reads the session again.
        AccessibilityData access = session->GetAccessibilityData();
        if (eventName == "colour_marks") access.isColourMarksOn = !access.isColourMarksOn;
        else access.isLargeTextOn = !access.isLargeTextOn;
        session->SetAccessibilityData(access);
        ShowSwitches();
    } else if (eventName == "language" && session) {
        const std::vector<std::string> codes = GameLanguage::Available();
        const auto at = std::find(codes.begin(), codes.end(), TextLanguage());
        AccessibilityData access = session->GetAccessibilityData();
        // Steps through the list and wraps round: with codes a, b, c the choice goes a to b, b to
        // c and c to a. A current language that is not in the list gives the first one. The end
        // test comes first, so at + 1 is formed only from a valid position; the list must hold at
        // least one code.
        access.language = at == codes.end() || at + 1 == codes.end() ? codes.front() : *(at + 1);
        // The player's choice takes over from a language given for this run.
        Config::Set("language", "");
        session->SetAccessibilityData(access);
        ShowSwitches();
    } else if (eventName == "rules") {
        OpenLink(GameConstant::RULES_URL());
    } else if (eventName == "privacy_policy") {
        OpenLink(GameConstant::PRIVACY_POLICY_URL());
        GameAnalytics::LogEvent("Settings", "Privacy_Policy");
    } else if (eventName == "terms_conditions") {
        OpenLink(GameConstant::TERMS_AND_CONDITIONS_URL());
        GameAnalytics::LogEvent("Settings", "Terms&Conditions");
    }
    // Last, so that switching effects off is silent and switching them on clicks.
    MainMenuSound::Click();
}

}  // namespace zentari
