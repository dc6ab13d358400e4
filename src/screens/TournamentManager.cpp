/*
 * Switches between three tab pages by showing one and hiding the others. Start looks up the nodes,
 * binds the buttons and opens the first tab; later presses reach SelectTab through
 * OnClickOnButton.
 */
#include "screens/TournamentManager.h"

#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"

namespace zentari {

namespace {
constexpr const char* kTabOn = "art/UI/TabOn.png";
constexpr const char* kTabOff = "art/UI/TabOff.png";
}  // namespace

void TournamentManager::Start() {
    Node& root = GetNode();
    for (int i = 0; i < TAB_COUNT; ++i) {
        // The index ties a tab to its page: 1 gives Tabs/Upcoming and Panel/Pages/Upcoming.
        buttons[i] = root.Find(std::string("Tabs/") + TAB_NAMES[i]);
        pages_[i] = root.Find(std::string("Panel/Pages/") + TAB_NAMES[i]);
    }
    MenuScreenKit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    // Must follow the lookup loop, since SelectTab works on the pointers stored there and skips
    // null ones.
    SelectTab(0);
}

void TournamentManager::SelectTab(int index) {
    selectedTab_ = index;
    for (int i = 0; i < TAB_COUNT; ++i) {
        const bool selected = i == index;
        if (Node* tab = buttons[i]) {
            if (tab->button) tab->button->interactable = !selected;
            if (tab->picture) tab->picture->path = selected ? kTabOn : kTabOff;
        }
        if (pages_[i]) pages_[i]->SetActive(selected);
    }
}

void TournamentManager::OnClickOnButton(const std::string& eventName) {
    // A refused press changes neither tab nor screen.
    if (!MenuScreenKit::Press()) return;
    MainMenuController* menu = MainMenuController::instance;
    if (eventName == "live") SelectTab(0);
    else if (eventName == "upcoming") SelectTab(1);
    else if (eventName == "knockout") SelectTab(2);
    else if (eventName == "back" && menu) menu->ShowScreen(MainMenuScreens::MainMenu);
}

}  // namespace zentari
