#pragma once
// The sounds the menu screens ask for: the click of a handled press, and bringing the music in
// line with the player's switches. Goes through the sound manager when one is live; without one
// the click goes straight to the host's sound, following the effect switch.
namespace zentari {

class MainMenuSound {
public:
    static void Click();
    // After a switch changed: the music follows SettingsData at once.
    static void UpdateSounds();
};

}  // namespace zentari
