/*
 * Polls the back key once a frame and turns a press into one step back for the live scene. In the
 * match, a press must pass the shared button lock; it then asks whether to leave, or goes to
 * ActOnInGameScreen with the top screen. For other scenes the main menu's controller decides.
 */
#include "screens/BackButtonHandller.h"

#include "match/SoundManager.h"
#include "platform/Input.h"
#include "screens/InGameUiManager.h"
#include "screens/MainMenuController.h"
#include "screens/MessageScript.h"
#include "session/GlobalGameManager.h"

namespace zentari {

void BackButtonHandller::Update(float /*dt*/) {
    if (Input::instance && Input::instance->BackKeyDown() && IsLiveScene()) OnBackKey();
}

// With no session manager there is no scene name to compare, so the handler counts as live and the
// key still works.
bool BackButtonHandller::IsLiveScene() const {
    return !GlobalGameManager::instance || GlobalGameManager::instance->GetSceneName() == scene_;
}

void BackButtonHandller::OnBackKey() {
    if (scene_ == GameScenes::InGame) {
        InGameUiManager* manager = InGameUiManager::instance;
        if (!manager) return;
        // A locked press is dropped without a click. Taking the lock also holds back the overlay's
        // buttons, which test the same one.
        if (manager->ISButtonLock()) return;
        manager->ToggleButtonLock(true);
        if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
        // On the bare board the back key is the top bar's back: the question whether to leave.
        if (manager->IsBoardOnTop()) return manager->AskToLeave();
        // GetDestroyableScreen also answers LoadingScreen when nothing is open, and that case does
        // nothing, so the bare board has to be handled before this call.
        ActOnInGameScreen(manager->GetDestroyableScreen());
        return;
    }
    // The main menu keeps its own table (its lock, the click, then by the top screen).
    if (MainMenuController::instance) MainMenuController::instance->OnBackKey();
}

void BackButtonHandller::ActOnInGameScreen(InGameScreens top) {
    InGameUiManager* manager = InGameUiManager::instance;
    switch (top) {
        case InGameScreens::SocketMessage:
        case InGameScreens::LoadingScreen:
        case InGameScreens::Store:
            break;
        case InGameScreens::SearchingScreen:
        case InGameScreens::WinnerScreen:
            InGameUiManager::LeaveMatch();
            break;
        case InGameScreens::MagicDice:
        case InGameScreens::Gift:
        case InGameScreens::Chat:
        case InGameScreens::Settings:
            if (manager) manager->DestroyOldScreen(top);
            break;
        case InGameScreens::Message:
            if (MessageScript::instance) MessageScript::instance->ExecuteDefaultMethod();
            break;
        case InGameScreens::PlayWithFriends:
            if (manager && manager->onPrivateRoomBackKey) manager->onPrivateRoomBackKey();
            else InGameUiManager::LeaveMatch();
            break;
    }
}

}  // namespace zentari
