// The window host's sound: SDL2_mixer is loaded on the first sound that would be heard, never by a
// silent host; a device left open for the end of the process ends it cleanly. SDL's dummy audio
// driver stands in for a sound card. (Leak checks are off in this program: see SdlToastTest.)
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/sdl/SdlSound.h"

namespace zentari {
namespace {

const std::string kSounds = std::string(ZENTARI_SOURCE_DIR) + "/assets/sounds";

bool MixerMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libSDL2_mixer") != std::string::npos) return true;
    return false;
}

class SdlSoundTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlSoundTest, TheMixerIsLoadedByTheFirstSoundHeardAndNeverByASilentHost) {
    ASSERT_FALSE(MixerMapped()) << "the program links SDL2_mixer again";
    {
        SdlSound silent(kSounds, /*audio=*/false);
        silent.PlayEffect("TokenMove");
        silent.PlayMusic("music");
        EXPECT_FALSE(silent.MusicPlaying());
        EXPECT_FALSE(silent.DeviceOpen());
    }
    EXPECT_FALSE(MixerMapped());

    SdlSound sound(kSounds);
    sound.SetEffectsEnabled(false);
    sound.PlayEffect("TokenMove");  // not heard: nothing opens
    EXPECT_FALSE(MixerMapped());
    sound.SetEffectsEnabled(true);
    sound.PlayEffect("TokenMove");
    EXPECT_TRUE(MixerMapped());
    EXPECT_TRUE(sound.DeviceOpen());
    sound.PlayMusic("music");
    EXPECT_TRUE(sound.MusicPlaying());
    sound.PlayEffect("no such clip");  // silent, and the rest plays on
    EXPECT_TRUE(sound.MusicPlaying());
    sound.StopMusic();
    EXPECT_FALSE(sound.MusicPlaying());
}

TEST_F(SdlSoundTest, ADeviceLeftOpenWhilePlayingEndsTheProcessCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            auto* sound = new SdlSound(kSounds);
            sound->PlayMusic("music");
            sound->PlayEffect("TokenMove");
            if (!sound->MusicPlaying()) std::exit(3);
            sound->LeaveDeviceOpenAtExit();
            delete sound;  // silences; the mixer's thread keeps running over what it still holds
            SDL_Delay(50);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zentari
