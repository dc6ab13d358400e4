/*
 * Gives a simple match screen its title and a close button that steps back. The button respects
 * the lock shared with the other match controls, then reuses the back key's switch, so both routes
 * stay the same for each kind except the store.
 */
#include "screens/InGamePlainScreen.h"

#include "match/SoundManager.h"
#include "platform/Node.h"
#include "screens/BackButtonHandller.h"
#include "screens/InGameUiManager.h"

namespace zentari {

void InGamePlainScreen::Start() { Bind(); }

void InGamePlainScreen::Bind() {
    // Without a node the flag stays false, so a later call can still bind.
    if (bound_ || !node()) return;
    bound_ = true;
    if (Node* title = GetNode().Find("Panel/Title"); title && title->text)
        title->text->content = std::string(InGameUiManager::ScreenTitle(kind_));
    if (Node* close = GetNode().Find("Panel/Close"); close && close->button)
        close->button->listener = [this](const std::string& eventName) { OnClickOnButton(eventName); };
}

void InGamePlainScreen::OnClickOnButton(const std::string& eventName) {
    if (SoundManager::instance) SoundManager::instance->PlaySound(Sounds::Click);
    InGameUiManager* manager = InGameUiManager::instance;
    if (!manager || manager->ISButtonLock()) return;
    // Taken before the event is examined, so an unknown event holds the lock too.
    manager->ToggleButtonLock(true);
    if (eventName != "back") return;
    // The store has no back-key step; its button still closes it.
    if (kind_ == InGameScreens::Store) manager->DestroyOldScreen(kind_);
    else BackButtonHandller::ActOnInGameScreen(kind_);
}

}  // namespace zentari
