/*
 * Steps through the rule pages by keeping one position between 0 and 1 and deriving the page from
 * it. A button moves the position and then calls ShowPage(), which activates a single page and
 * brings the bar and the label into line, so the position is the only state to keep right.
 */
#include "screens/HotToPlayScript.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "screens/MainMenuController.h"
#include "screens/MenuScreenKit.h"

namespace zentari {

void HotToPlayScript::Start() {
    Node& root = GetNode();
    bar_ = root.Find("Panel/Bar/Fill");
    pageLabel_ = root.Find("Panel/PageLabel");
    MenuScreenKit::BindButtons(root, [this](const std::string& eventName) { OnClickOnButton(eventName); });
    ShowPage();
}

int HotToPlayScript::CurrentPage() const {
    // Rounding absorbs float error in the division. Position 0.375 with step 0.125 gives index 3,
    // shown as "4 / 9"; position 1 gives 8, the last page.
    const int page = static_cast<int>(std::lround(screenBar / nextIncreaseValue));
    return std::clamp(page, 0, PAGE_COUNT - 1);
}

void HotToPlayScript::ShowPage() {
    const int current = CurrentPage();
    Node* pages = node() ? GetNode().Find("Panel/Pages") : nullptr;
    for (int i = 0; pages && i < PAGE_COUNT; ++i) {
        // Page nodes are named from 1 while the index starts at 0.
        if (Node* page = pages->Find("Page" + std::to_string(i + 1))) page->SetActive(i == current);
    }
    if (bar_ && bar_->fill) bar_->fill->amount = screenBar;
    if (pageLabel_ && pageLabel_->text) {
        pageLabel_->text->content = std::to_string(current + 1) + " / " + std::to_string(PAGE_COUNT);
    }
}

void HotToPlayScript::OnClickOnButton(const std::string& eventName) {
    if (!MenuScreenKit::Press()) return;
    MainMenuController* menu = MainMenuController::instance;
    if (eventName == "Next") {
        if (screenBar < 1) screenBar = std::min(1.0f, screenBar + nextIncreaseValue);
        ShowPage();
    } else if (eventName == "Pre") {
        if (screenBar > 0) screenBar = std::max(0.0f, screenBar - nextIncreaseValue);
        ShowPage();
    } else if (eventName == "back" && menu) {
        menu->ShowScreen(MainMenuScreens::MainMenu);
    }
}

}  // namespace zentari
