/*
 * Walks the node tree from the root down and sets the handler on buttons that have an event name.
 */
#include "screens/ScreenButtons.h"

#include "platform/Node.h"

namespace zentari {

void BindScreenButtons(Node& root, const std::function<void(const std::string& eventName)>& handler) {
    if (root.button && !root.button->eventName.empty()) root.button->listener = handler;
    for (const auto& child : root.Children()) BindScreenButtons(*child, handler);
}

}  // namespace zentari
