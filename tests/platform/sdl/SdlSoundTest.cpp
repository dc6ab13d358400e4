// The window host's sound: SDL2_mixer is loaded on the first sound that would be heard, never by a
// silent host; a device left open for the end of the process ends it cleanly. SDL's dummy audio
// driver stands in for a sound card. (Leak checks are off in this program: see SdlToastTest.)
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/SdlSound.h"
#include "support/MappedLibraries.h"

namespace zentari {
namespace {

const std::string kSounds = std::string(ZENTARI_SOURCE_DIR) + "/assets/sounds";

bool MixerMapped() { return LibraryMapped("libSDL2_mixer"); }

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlSoundTest, TheMixerIsLoadedByTheFirstSoundHeardAndNeverByASilentHost) {
    FreshProcessChecks([](const Check& check) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        check(!MixerMapped(), "SDL2_mixer is not linked");
        {
            SdlSound silent(kSounds, /*audio=*/false);
            silent.PlayEffect("TokenMove");
            silent.PlayMusic("music");
            check(!silent.MusicPlaying() && !silent.DeviceOpen(), "a silent host opens nothing");
        }
        check(!MixerMapped(), "a silent host loads nothing");

        SdlSound sound(kSounds);
        sound.SetEffectsEnabled(false);
        sound.PlayEffect("TokenMove");
        check(!MixerMapped(), "an effect not heard loads nothing");
        sound.SetEffectsEnabled(true);
        sound.PlayEffect("TokenMove");
        check(MixerMapped() && sound.DeviceOpen(), "the first effect heard opens the device");
        sound.PlayMusic("music");
        check(sound.MusicPlaying(), "music plays");
        sound.PlayEffect("no such clip");
        check(sound.MusicPlaying(), "a missing clip is silent and the music plays on");
        sound.StopMusic();
        check(!sound.MusicPlaying(), "music stops");
    });
}

TEST_F(SdlSoundTest, ADeviceLeftOpenWhilePlayingEndsTheProcessCleanly) {
    FreshProcessChecks([](const Check& check) {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* sound = new SdlSound(kSounds);
        sound->PlayMusic("music");
        sound->PlayEffect("TokenMove");
        check(sound->MusicPlaying(), "music plays");
        sound->LeaveDeviceOpenAtExit();
        delete sound;  // silences; the mixer's thread keeps running over what it still holds
        SDL_Delay(50);
    });
}

}  // namespace
}  // namespace zentari
