/*
 * Appends enabled effects to a list and keeps the latest track with its playing state, which the
 * music switch also changes.
 */
#include "platform/headless/RecordedSound.h"

#include <algorithm>

namespace zentari {

void RecordedSound::PlayEffect(std::string_view clip) {
    if (effectsEnabled_) effects_.emplace_back(clip);
}

void RecordedSound::PlayMusic(std::string_view name, bool loop) {
    music_ = std::string(name);
    loop_ = loop;
    // With music off the track is still remembered, so SetMusicEnabled(true) can start it.
    musicPlaying_ = musicEnabled_;
}

void RecordedSound::StopMusic() { musicPlaying_ = false; }

void RecordedSound::SetMusicEnabled(bool on) {
    musicEnabled_ = on;
    musicPlaying_ = on && !music_.empty();
}

void RecordedSound::SetEffectsEnabled(bool on) { effectsEnabled_ = on; }

size_t RecordedSound::CountOf(std::string_view clip) const {
    return static_cast<size_t>(std::count(effects_.begin(), effects_.end(), clip));
}

}  // namespace zentari
