#pragma once
// The how-to-play pages: nine rule pages stepped with "Next" and "Pre". The position runs from 0
// to 1 in steps of 0.125; the page shown is the one at that position.
#include <string>

#include "platform/Component.h"

namespace zentari {

class Node;

// Named as the game's class list names it.
class HotToPlayScript : public Component {
public:
    static constexpr int PAGE_COUNT = 9;

    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    // The page shown now, 0 to PAGE_COUNT - 1.
    int CurrentPage() const;

    float screenBar = 0;                 // scroll position of the rule pages, 0 to 1
    float nextIncreaseValue = 0.125f;    // the page step

private:
    void ShowPage();
    Node* bar_ = nullptr;
    Node* pageLabel_ = nullptr;
};

}  // namespace zentari
