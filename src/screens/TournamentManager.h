#pragma once
// The tournament screen: three tabs (live, upcoming, knockout), each with its own page. The
// selected tab is the one that cannot be pressed. The tabs carry no data and send no request.
#include <array>
#include <string>

#include "platform/Component.h"

namespace zentari {

class Node;

class TournamentManager : public Component {
public:
    static constexpr int TAB_COUNT = 3;
    static constexpr std::array<const char*, TAB_COUNT> TAB_NAMES = {"Live", "Upcoming", "Knockout"};

    void Start() override;
    void OnClickOnButton(const std::string& eventName);
    // The tab that cannot be pressed; -1 before the screen started.
    int SelectedTab() const { return selectedTab_; }

    std::array<Node*, TAB_COUNT> buttons{};  // live, upcoming, knockout

private:
    void SelectTab(int index);

    std::array<Node*, TAB_COUNT> pages_{};
    int selectedTab_ = -1;
};

}  // namespace zentari
