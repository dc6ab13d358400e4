#pragma once
// Turns the device back key into the right step back for whatever screen is on top. One per
// scene; it acts on the frame the key goes down. In the match scene it follows the in-match
// table (see InGameUiManager::GetDestroyableScreen); in the main menu it hands the key to the
// main-menu screen manager's own table.
#include "platform/Component.h"
#include "match/InGameScreens.h"
#include "session/GameScenes.h"

namespace zentari {

class BackButtonHandller : public Component {
public:
    explicit BackButtonHandller(GameScenes scene = GameScenes::InGame) : scene_(scene) {}

    void Update(float dt) override;

    // One press of the back key, whichever scene is live.
    void OnBackKey();
    // The match scene's step for a top screen (the lock and the click are the caller's).
    static void ActOnInGameScreen(InGameScreens top);
    GameScenes Scene() const { return scene_; }

private:
    // While a replaced scene lingers beside the new one, only the live scene's handler acts.
    bool IsLiveScene() const;
    GameScenes scene_;
};

}  // namespace zentari
