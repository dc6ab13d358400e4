/*
 * Plays short effects and one music track through SDL2_mixer functions looked up at run time. A
 * request that passes its enabled switch goes through OpenDevice, which once per object loads the
 * library, opens the audio and reads the manifest; if that fails, later requests return silently.
 * Resolve turns a clip name into a path, chunks_ keeps the loaded effects, and music_ holds the
 * track for musicName_. Since mix_ is null until the library loads, the other methods test
 * audioOpen_ or music_ before they call through it.
 */
#include "platform/sdl/SdlSound.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"
#include "platform/core/SharedLibrary.h"

namespace zentari {

// SDL2_mixer and its codec libraries (some twenty) are loaded on the first sound, not at start:
// a run that plays nothing (a screenshot, no audio device) never maps them, and every symbol
// lookup of the libraries loaded later searches a shorter list.
struct SdlSound::Mixer {
    void* library = nullptr;
    // decltype takes each type from the mixer's header without using the function itself, so these
    // lines create no link-time reference to the library.
    decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&::Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&::Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&::Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&::Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&::Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&::Mix_CloseAudio) CloseAudio = nullptr;

    // Null (with the reason logged) when the library or one of its functions is missing.
    static std::unique_ptr<Mixer> Load() {
        auto mixer = std::make_unique<Mixer>();
        std::string why;
        // The lambda refers to the struct on the heap, so its fields are filled in place. Each
        // string must name the function of its field; the compiler cannot check that pairing.
        mixer->library = OpenLibraryFunctions("libSDL2_mixer-2.0.so.0", why, [&m = *mixer](auto bind) {
            bind(m.OpenAudio, "Mix_OpenAudio");
            bind(m.AllocateChannels, "Mix_AllocateChannels");
            bind(m.LoadWAV_RW, "Mix_LoadWAV_RW");
            bind(m.LoadMUS, "Mix_LoadMUS");
            bind(m.FreeChunk, "Mix_FreeChunk");
            bind(m.FreeMusic, "Mix_FreeMusic");
            bind(m.PlayChannelTimed, "Mix_PlayChannelTimed");
            bind(m.PlayMusic, "Mix_PlayMusic");
            bind(m.PlayingMusic, "Mix_PlayingMusic");
            bind(m.HaltChannel, "Mix_HaltChannel");
            bind(m.HaltMusic, "Mix_HaltMusic");
            bind(m.CloseAudio, "Mix_CloseAudio");
        });
        if (!mixer->library) {
            LogWarning("sound", "no SDL2_mixer (", why, "), playing silently");
            return nullptr;
        }
        return mixer;
    }
};

SdlSound::SdlSound(std::string soundsDir, bool audio) : soundsDir_(std::move(soundsDir)), audioAllowed_(audio) {}

bool SdlSound::OpenDevice() {
    if (audioTried_) return audioOpen_;
    // Set before anything can fail, so a missing library or device is looked for and logged once,
    // and later calls just return audioOpen_.
    audioTried_ = true;
    if (!audioAllowed_) return false;
    mix_ = Mixer::Load();
    if (!mix_) return false;
    // OpenAudio runs only when the audio subsystem came up. A buffer of 1024 frames at 44100 Hz
    // holds about 23 ms of sound.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning("sound", "no audio device, playing silently: ", SDL_GetError());
        return false;
    }
    mix_->AllocateChannels(16);
    // The manifest is read here because both callers open the device before they call Resolve.
    audioOpen_ = true;
    LoadManifest();
    return true;
}

SdlSound::~SdlSound() {
    // Clips and music are loaded only after the device opened, so without it there is nothing to
    // free.
    if (!audioOpen_) return;
    mix_->HaltMusic();
    mix_->HaltChannel(-1);
    if (leaveDeviceOpen_) {
        // The process is ending: closing the device would wait for SDL's device-watch thread,
        // which looks every 100 ms. Halted, the mixer plays silence; the device, the clips and
        // the library stay as they are until the process is gone.
        return;
    }
    // Music and clips are freed while the mixer is still open; the device and then the subsystem
    // close after them.
    if (music_) mix_->FreeMusic(music_);
    for (auto& [name, chunk] : chunks_)
        if (chunk) mix_->FreeChunk(chunk);
    mix_->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The manifest is optional: without it, or with entries of the wrong shape, clips are found by
// their file names. One bad entry does not stop the others from being read.
void SdlSound::LoadManifest() {
    // {"effects": [{"name": "TokenMove", "file": "token_move.wav"}, ...], "music": {"file": "music.ogg"}}
    std::ifstream in(std::filesystem::path(soundsDir_) / "manifest.json");
    if (!in) return;
    // The false turns exceptions off, so bad JSON comes back as a discarded value.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LogWarning("sound", "sounds/manifest.json is not a JSON object; using file names");
        return;
    }
    auto fileOf = [](const nlohmann::json& entry) -> std::string {
        return entry.is_object() && entry.contains("file") && entry["file"].is_string() ? entry["file"].get<std::string>()
                                                                                       : std::string();
    };
    if (json.contains("effects") && json["effects"].is_array()) {
        for (const auto& entry : json["effects"]) {
            const std::string file = fileOf(entry);
            if (!file.empty() && entry.contains("name") && entry["name"].is_string()) {
                // A name listed twice keeps its last file.
                manifest_[entry["name"].get<std::string>()] = file;
            }
        }
    }
    if (json.contains("music")) {
        // The track shares the map with the effects under the name "music", so it replaces an
        // effect of that name.
        if (const std::string file = fileOf(json["music"]); !file.empty()) manifest_["music"] = file;
    }
}

std::string SdlSound::Resolve(std::string_view clip) const {
    namespace fs = std::filesystem;
    // A manifest entry wins without a check that its file exists; a missing file shows up when
    // loading fails.
    if (auto it = manifest_.find(clip); it != manifest_.end()) return (fs::path(soundsDir_) / it->second).string();
    for (const char* ext : {".wav", ".ogg"}) {
        fs::path candidate = fs::path(soundsDir_) / (std::string(clip) + ext);
        std::error_code ec;
        // With the error code, exists does not throw; a path that cannot be examined counts as
        // absent.
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    return {};
}

void SdlSound::PlayEffect(std::string_view clip) {
    if (!effectsEnabled_ || !OpenDevice()) return;
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
        const std::string file = Resolve(clip);
        // The final 1 makes the mixer close the file handle itself.
        Mix_Chunk* chunk = file.empty() ? nullptr : mix_->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
        if (!chunk) LogWarning("sound", "no clip \"", clip, "\"");
        it = chunks_.emplace(std::string(clip), chunk).first;
    }
    // Takes the first free channel, with no repeats and no time limit. When all 16 are busy the
    // effect is dropped.
    if (it->second) mix_->PlayChannelTimed(-1, it->second, 0, -1);
}

void SdlSound::PlayMusic(std::string_view name, bool loop) {
    musicWanted_ = true;
    musicLoop_ = loop;
    if (name != musicName_) {
        // A loaded track means the mixer is open, so mix_ can be used here. Clearing music_ makes
        // StartMusic load the new name.
        if (music_) {
            mix_->HaltMusic();
            mix_->FreeMusic(music_);
            music_ = nullptr;
        }
        musicName_ = std::string(name);
    }
    StartMusic();
}

void SdlSound::StartMusic() {
    // OpenDevice comes last so that the library is not loaded for music that is switched off or
    // not wanted.
    if (!musicEnabled_ || !musicWanted_ || musicName_.empty() || !OpenDevice()) return;
    if (!music_) {
        const std::string file = Resolve(musicName_);
        music_ = file.empty() ? nullptr : mix_->LoadMUS(file.c_str());
        if (!music_) {
            LogWarning("sound", "no music \"", musicName_, "\"");
            // Keeps SetMusicEnabled from trying the same file again; another PlayMusic call does
            // try again.
            musicWanted_ = false;
            return;
        }
    }
    // A track already sounding runs on instead of restarting. -1 repeats without end, 1 plays
    // once.
    if (!mix_->PlayingMusic()) mix_->PlayMusic(music_, musicLoop_ ? -1 : 1);
}

void SdlSound::StopMusic() {
    musicWanted_ = false;
    if (audioOpen_) mix_->HaltMusic();
}

void SdlSound::SetMusicEnabled(bool on) {
    musicEnabled_ = on;
    if (!audioOpen_) return;
    if (on) {
        StartMusic();
    } else {
        // musicWanted_ stays set, so switching music back on starts the track again from its
        // beginning.
        mix_->HaltMusic();
    }
}

void SdlSound::SetEffectsEnabled(bool on) {
    effectsEnabled_ = on;
    if (audioOpen_ && !on) mix_->HaltChannel(-1);
}

bool SdlSound::MusicPlaying() const { return audioOpen_ && mix_->PlayingMusic() != 0; }

}  // namespace zentari
