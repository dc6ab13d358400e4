#pragma once
// Effects and music through SDL2_mixer, loaded on the first sound. Clips are WAV or OGG files
// under assets/sounds/, found by clip name (see Resolve). Without an audio device every call is
// silent.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <memory>
#include <string>

#include "platform/Sound.h"

namespace zentari {

class SdlSound : public Sound {
public:
    // The device opens on the first effect or music that would be heard; never when !audio.
    explicit SdlSound(std::string soundsDir, bool audio = true);
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    void PlayEffect(std::string_view clip) override;
    void PlayMusic(std::string_view name, bool loop = true) override;
    void StopMusic() override;
    void SetMusicEnabled(bool on) override;
    void SetEffectsEnabled(bool on) override;
    bool MusicEnabled() const override { return musicEnabled_; }
    bool EffectsEnabled() const override { return effectsEnabled_; }
    bool MusicPlaying() const override;

    bool DeviceOpen() const { return audioOpen_; }
    // At the end of the process: destruction silences the device but leaves it open for the
    // process's end to close, rather than waiting for SDL to stop watching for devices.
    void LeaveDeviceOpenAtExit() { leaveDeviceOpen_ = true; }

private:
    struct Mixer;

    // File of a clip: the manifest's entry for the name, else <name>.wav / .ogg.
    std::string Resolve(std::string_view clip) const;
    void LoadManifest();
    void StartMusic();
    bool OpenDevice();  // true once the device is open

    std::string soundsDir_;
    bool audioAllowed_ = true;
    bool audioTried_ = false;
    bool audioOpen_ = false;
    bool leaveDeviceOpen_ = false;
    std::unique_ptr<Mixer> mix_;  // the library's functions, once loaded
    bool musicEnabled_ = true;
    bool effectsEnabled_ = true;
    std::map<std::string, std::string, std::less<>> manifest_;  // clip name -> file name
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;     // null: failed once, not retried
    Mix_Music* music_ = nullptr;
    std::string musicName_;
    bool musicLoop_ = true;
    bool musicWanted_ = false;
};

}  // namespace zentari
