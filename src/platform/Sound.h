#pragma once
// Sound playback: one-shot effect clips and one background music track. Clip names are the
// names of sound assets without folder or extension ("TokenMove"). Disabled effects or music play
// nothing (music that is switched off stops, and starts again when switched on).
#include <string>
#include <string_view>

namespace zentari {

class Sound {
public:
    virtual ~Sound() = default;
    virtual void PlayEffect(std::string_view clip) = 0;
    virtual void PlayMusic(std::string_view name, bool loop = true) = 0;
    virtual void StopMusic() = 0;
    virtual void SetMusicEnabled(bool on) = 0;
    virtual void SetEffectsEnabled(bool on) = 0;
    virtual bool MusicEnabled() const = 0;
    virtual bool EffectsEnabled() const = 0;
    virtual bool MusicPlaying() const = 0;
};

}  // namespace zentari
