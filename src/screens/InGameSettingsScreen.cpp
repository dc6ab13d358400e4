/*
 * Shows the music and sound switches of the match and toggles them on a press. The session holds
 * the settings; this screen keeps no copy, so a press reads them, flips one flag, stores the
 * result and then redraws from the session. Each press also passes the button lock shared with the
 * rest of the match overlay.
 */
#include "screens/InGameSettingsScreen.h"

#include "match/SoundManager.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "screens/InGameUiManager.h"
#include "session/GlobalGameManager.h"

namespace zentari {

void InGameSettingsScreen::Start() {
    Bind();
    Refresh();
}

void InGameSettingsScreen::Bind() {
    if (bound_ || !node()) return;
    bound_ = true;
    for (const char* path : {"Panel/Music", "Panel/Sound", "Panel/Close"}) {
        Node* control = GetNode().Find(path);
        if (!control || !control->button) continue;
        control->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
    }
}

void InGameSettingsScreen::Refresh() {
    // Without a session the buttons show the defaults of SettingsData.
    const SettingsData settings = GlobalGameManager::instance ? GlobalGameManager::instance->GetSettingsData() : SettingsData{};
    auto show = [this](const char* path, bool on, const char* onPicture, const char* offPicture) {
        Node* control = node() ? GetNode().Find(path) : nullptr;
        if (control && control->picture) control->picture->path = on ? onPicture : offPicture;
        // The label is optional, and so is the picture: each is updated only if the control has
        // it.
        if (Node* label = control ? control->Find("State") : nullptr; label && label->text)
            label->text->content = on ? "On" : "Off";
    };
    show("Panel/Music", settings.isMusicOn, "art/Buttons/Round_music_on.png", "art/Buttons/Round_music_off.png");
    show("Panel/Sound", settings.isSfxOn, "art/Buttons/Round_sound_on.png", "art/Buttons/Round_sound_off.png");
}

void InGameSettingsScreen::OnClickOnButton(const std::string& eventName) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    InGameUiManager* manager = InGameUiManager::instance;
    // A missing manager only skips the lock; the switches still work without one.
    if (manager) {
        if (manager->ISButtonLock()) return;
        manager->ToggleButtonLock(true);
    }
    if (eventName == "close") {
        if (manager) manager->DestroyOldScreen(InGameScreens::Settings);
        return;
    }
    GlobalGameManager* session = GlobalGameManager::instance;
    if (!session) {
        LogWarning("InGameSettingsScreen", "no session to keep the switches in");
        return;
    }
    // This is a local copy, so a flipped flag reaches the session only through SetSettingsData().
    // An event that is neither switch returns before anything is stored.
    SettingsData settings = session->GetSettingsData();
    if (eventName == "music") settings.isMusicOn = !settings.isMusicOn;
    else if (eventName == "sound") settings.isSfxOn = !settings.isSfxOn;
    else return;
    session->SetSettingsData(settings);
    if (SoundManager::instance) SoundManager::instance->UpdateSounds();
    // Must follow the store, because Refresh() reads the settings back from the session.
    Refresh();
}

}  // namespace zentari
