#pragma once
// Binds every button of a screen (the node and all below it) to one handler taking the event name.
#include <functional>
#include <string>

namespace zentari {

class Node;

void BindScreenButtons(Node& root, const std::function<void(const std::string& eventName)>& handler);

}  // namespace zentari
