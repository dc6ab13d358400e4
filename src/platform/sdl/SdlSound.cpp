#include "platform/sdl/SdlSound.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Log.h"

namespace zentari {

SdlSound::SdlSound(std::string soundsDir, bool audio) : soundsDir_(std::move(soundsDir)), audioAllowed_(audio) {}

bool SdlSound::OpenDevice() {
    if (audioTried_) return audioOpen_;
    audioTried_ = true;
    if (!audioAllowed_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        LogWarning("sound", "no audio device, playing silently: ", Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(16);
    audioOpen_ = true;
    LoadManifest();
    return true;
}

SdlSound::~SdlSound() {
    if (!audioOpen_) return;
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::LoadManifest() {
    // {"effects": [{"name": "TokenMove", "file": "token_move.wav"}, ...], "music": {"file": "music.ogg"}}
    std::ifstream in(std::filesystem::path(soundsDir_) / "manifest.json");
    if (!in) return;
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
                manifest_[entry["name"].get<std::string>()] = file;
            }
        }
    }
    if (json.contains("music")) {
        if (const std::string file = fileOf(json["music"]); !file.empty()) manifest_["music"] = file;
    }
}

std::string SdlSound::Resolve(std::string_view clip) const {
    namespace fs = std::filesystem;
    if (auto it = manifest_.find(clip); it != manifest_.end()) return (fs::path(soundsDir_) / it->second).string();
    for (const char* ext : {".wav", ".ogg"}) {
        fs::path candidate = fs::path(soundsDir_) / (std::string(clip) + ext);
        std::error_code ec;
        if (fs::exists(candidate, ec)) return candidate.string();
    }
    return {};
}

void SdlSound::PlayEffect(std::string_view clip) {
    if (!effectsEnabled_ || !OpenDevice()) return;
    auto it = chunks_.find(clip);
    if (it == chunks_.end()) {
        const std::string file = Resolve(clip);
        Mix_Chunk* chunk = file.empty() ? nullptr : Mix_LoadWAV(file.c_str());
        if (!chunk) LogWarning("sound", "no clip \"", clip, "\"");
        it = chunks_.emplace(std::string(clip), chunk).first;
    }
    if (it->second) Mix_PlayChannel(-1, it->second, 0);
}

void SdlSound::PlayMusic(std::string_view name, bool loop) {
    musicWanted_ = true;
    musicLoop_ = loop;
    if (name != musicName_) {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
            music_ = nullptr;
        }
        musicName_ = std::string(name);
    }
    StartMusic();
}

void SdlSound::StartMusic() {
    if (!musicEnabled_ || !musicWanted_ || musicName_.empty() || !OpenDevice()) return;
    if (!music_) {
        const std::string file = Resolve(musicName_);
        music_ = file.empty() ? nullptr : Mix_LoadMUS(file.c_str());
        if (!music_) {
            LogWarning("sound", "no music \"", musicName_, "\"");
            musicWanted_ = false;
            return;
        }
    }
    if (!Mix_PlayingMusic()) Mix_PlayMusic(music_, musicLoop_ ? -1 : 1);
}

void SdlSound::StopMusic() {
    musicWanted_ = false;
    if (audioOpen_) Mix_HaltMusic();
}

void SdlSound::SetMusicEnabled(bool on) {
    musicEnabled_ = on;
    if (!audioOpen_) return;
    if (on) {
        StartMusic();
    } else {
        Mix_HaltMusic();
    }
}

void SdlSound::SetEffectsEnabled(bool on) {
    effectsEnabled_ = on;
    if (audioOpen_ && !on) Mix_HaltChannel(-1);
}

bool SdlSound::MusicPlaying() const { return audioOpen_ && Mix_PlayingMusic() != 0; }

}  // namespace zentari
