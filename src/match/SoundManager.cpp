/*
 * Plays effects and keeps the background track in step with the player's switches. Start reads
 * clip lengths from the sound list and then begins the music; PlaySound later uses those lengths
 * to time the removal of each effect's player node. The switches are read again on every call, so
 * nothing here caches them. Without a Host there is no output, and the music calls do nothing.
 */
#include "match/SoundManager.h"

#include "platform/Host.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/Sound.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr const char* kTag = "SoundManager";
}

SoundManager* SoundManager::instance = nullptr;

SoundManager::SoundManager() {
    instance = this;
    // Filled before the list is read, so an effect that the list omits still has a usable length.
    soundLength.fill(DEFAULT_SOUND_LENGTH);
}

SoundManager::~SoundManager() {
    // If a newer manager has taken over the pointer, destroying this one must leave it alone.
    if (instance == this) instance = nullptr;
}

std::string_view SoundManager::ClipName(Sounds sound) {
    switch (sound) {
        case Sounds::Click: return "Click";
        case Sounds::TokenMove: return "TokenMove";
        case Sounds::TokenSafeArea: return "TokenSafeArea";
        case Sounds::TokenPass: return "TokenPass";
        case Sounds::TokenKill: return "TokenKill";
        case Sounds::Dice: return "Dice";
    }
    // Reached only by a value cast from outside the enum.
    return "Click";
}

bool SoundManager::MusicOn() {
    // With no session the music counts as switched on.
    return !GlobalGameManager::instance || GlobalGameManager::instance->GetSettingsData().isMusicOn;
}

bool SoundManager::SfxOn() {
    return !GlobalGameManager::instance || GlobalGameManager::instance->GetSettingsData().isSfxOn;
}

Sound* SoundManager::Output() { return Host::instance ? &Host::instance->GetSound() : nullptr; }

void SoundManager::MeasureSoundLengths() {
    const std::optional<std::string> text =
        Host::instance ? Host::instance->GetAssets().ReadText("sounds/manifest.json") : std::nullopt;
    if (!text) {
        LogWarning(kTag, "no sound list; every effect lasts ", DEFAULT_SOUND_LENGTH, " s");
        return;
    }
    const std::optional<JsonValue> manifest = ParseJson(*text);
    if (!manifest || !manifest->is_object() || !manifest->contains("effects") || !(*manifest)["effects"].is_array()) {
        LogWarning(kTag, "sound list unreadable; every effect lasts ", DEFAULT_SOUND_LENGTH, " s");
        return;
    }
    for (const JsonValue& effect : (*manifest)["effects"]) {
        if (!effect.is_object()) continue;
        const auto name = effect.find("name");
        const auto seconds = effect.find("seconds");
        if (name == effect.end() || !name->is_string() || seconds == effect.end() || !seconds->is_number()) continue;
        const double length = seconds->get<double>();
        if (!(length > 0 && length < 600)) continue;  // a broken entry keeps the default
        // Names must match ClipName exactly. An unknown name changes nothing, and when a name
        // occurs twice the later valid entry wins.
        for (int i = 0; i < SOUNDS_COUNT; ++i)
            if (name->get<std::string>() == ClipName(static_cast<Sounds>(i)))
                soundLength[static_cast<size_t>(i)] = static_cast<float>(length);
    }
}

void SoundManager::Start() {
    MeasureSoundLengths();
    if (MusicOn()) {
        StopbgSound();  // start the track from its beginning
        PlaybgSound();
    }
}

void SoundManager::PlaySound(Sounds soundName) {
    const auto index = static_cast<size_t>(soundName);
    // A negative value turns into a huge index in the cast, so the one size check covers both
    // ends.
    if (!SfxOn() || index >= soundLength.size() || !node()) return;
    // The parent is made on the first effect and reused, which keeps the players apart from other
    // children of the manager's node.
    if (!players_) players_ = &GetNode().CreateChild("SoundPlayers");
    Node& player = players_->CreateChild(std::string(ClipName(soundName)));
    if (Sound* out = Output()) out->PlayEffect(ClipName(soundName));
    Node* playing = &player;
    // The player lives for the listed clip length, whether or not there was an output to play on.
    player.Invoke([playing] { playing->Destroy(); }, soundLength[index]);
}

size_t SoundManager::LiveSoundCount() const {
    if (!players_) return 0;
    size_t live = 0;
    for (const auto& player : players_->Children())
        if (!player->IsDestroying()) ++live;
    return live;
}

void SoundManager::UpdateSounds() {
    Sound* out = Output();
    if (!out) return;
    // Acts only when switch and output disagree, so calling this after an unrelated settings
    // change does not restart a running track.
    if (MusicOn() && !out->MusicPlaying()) out->PlayMusic(MUSIC_TRACK, true);
    else if (!MusicOn() && out->MusicPlaying()) out->StopMusic();
}

void SoundManager::PlaybgSound() {
    Sound* out = Output();
    // A track that is already playing is left as it is; Start therefore calls StopbgSound first to
    // get a fresh beginning.
    if (out && MusicOn() && !out->MusicPlaying()) out->PlayMusic(MUSIC_TRACK, true);
}

void SoundManager::StopbgSound() {
    Sound* out = Output();
    if (out && out->MusicPlaying()) out->StopMusic();
}

}  // namespace zentari
