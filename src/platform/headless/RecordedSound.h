/*
 * Holds the two sound switches, the list of effects and the current track in memory, where a test
 * can read them back after running frames. The switches start on, and the playing state is kept
 * apart from the track's name, which stays readable after StopMusic.
 */
#pragma once
// Sound for the headless host: plays nothing, records what would have been played.
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace zentari {

class RecordedSound : public Sound {
public:
    void PlayEffect(std::string_view clip) override;
    void PlayMusic(std::string_view name, bool loop = true) override;
    void StopMusic() override;
    void SetMusicEnabled(bool on) override;
    void SetEffectsEnabled(bool on) override;
    bool MusicEnabled() const override { return musicEnabled_; }
    bool EffectsEnabled() const override { return effectsEnabled_; }
    bool MusicPlaying() const override { return musicPlaying_; }

    const std::vector<std::string>& Effects() const { return effects_; }  // in play order
    const std::string& MusicTrack() const { return music_; }
    bool MusicLoops() const { return loop_; }
    size_t CountOf(std::string_view clip) const;
    // Clears only the effects; the track and the switches stay as they are.
    void ClearRecord() { effects_.clear(); }

private:
    std::vector<std::string> effects_;
    std::string music_;
    bool loop_ = false;
    bool musicPlaying_ = false;
    bool musicEnabled_ = true;
    bool effectsEnabled_ = true;
};

}  // namespace zentari
