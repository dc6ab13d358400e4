#pragma once
// Background music and the short effects, following the player's switches (SettingsData:
// isMusicOn, isSfxOn; defaults when there is no session). Every effect gets its own player node
// under the manager's node, removed when its clip has played, so effects overlap freely.
// One live instance: SoundManager::instance (the newest one made).
#include <array>
#include <string>
#include <string_view>

#include "match/Sounds.h"
#include "platform/Component.h"

namespace zentari {

class Sound;

class SoundManager : public Component {
public:
    static SoundManager* instance;  // set by the constructor, cleared by the destructor

    static constexpr std::string_view MUSIC_TRACK = "music";
    // Clip length used when the sound list does not give one.
    static constexpr float DEFAULT_SOUND_LENGTH = 1.0f;

    SoundManager();
    ~SoundManager() override;

    // Clip names as the sound assets name them ("TokenMove").
    static std::string_view ClipName(Sounds sound);

    void PlaySound(Sounds soundName);
    // Starts or stops the music to match isMusicOn (after a settings change).
    void UpdateSounds();
    void PlaybgSound();
    void StopbgSound();

    // Players of effects still sounding.
    size_t LiveSoundCount() const;
    float SoundLength(Sounds sound) const { return soundLength[static_cast<size_t>(sound)]; }

    // Lengths from the sounds' list (assets/sounds/manifest.json), then the music.
    void Start() override;

    std::array<float, SOUNDS_COUNT> soundLength{};

private:
    static bool MusicOn();
    static bool SfxOn();
    static Sound* Output();
    void MeasureSoundLengths();
    Node* players_ = nullptr;
};

}  // namespace zentari
