#pragma once
// The match scene: built from the "ingame_scene" template under the host's scene root, with the
// match driver, the computer opponent and the board's tap handler on its root. Destroying the
// instance removes the scene at the end of the frame.
#include <functional>

#include "session/TemplateScene.h"

namespace zentari {

class Node;

class InGameScene : public TemplateScene {
public:
    // addUi, when given, adds the in-match screens to the scene root before the first frame.
    explicit InGameScene(std::function<void(Node& sceneRoot)> addUi = {});

    static constexpr const char* TEMPLATE_NAME = "ingame_scene";
};

}  // namespace zentari
