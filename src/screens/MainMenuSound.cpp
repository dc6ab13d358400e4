/*
 * The live sound manager takes the whole job when there is one. The effect switch is read here
 * only on the path without it, and there a missing session counts as effects on.
 */
#include "screens/MainMenuSound.h"

#include "match/SoundManager.h"
#include "platform/Host.h"
#include "session/GlobalGameManager.h"

namespace zentari {

void MainMenuSound::Click() {
    if (SoundManager::instance) {
        SoundManager::instance->PlaySound(Sounds::Click);
        return;
    }
    if (!Host::instance) return;
    if (GlobalGameManager::instance && !GlobalGameManager::instance->GetSettingsData().isSfxOn) return;
    Host::instance->GetSound().PlayEffect(SoundManager::ClipName(Sounds::Click));
}

void MainMenuSound::UpdateSounds() {
    if (SoundManager::instance) SoundManager::instance->UpdateSounds();
}

}  // namespace zentari
