#pragma once
// The main-menu scene: built from the "menu_scene" template under the host's scene root, with
// its screen manager on the root. Destroying the instance removes the scene at the end of the
// frame.
#include <functional>

#include "session/TemplateScene.h"

namespace zentari {

class Node;
class MainMenuController;

class MainMenuScene : public TemplateScene {
public:
    // configure, when given, runs on the new manager before its first frame (other screens'
    // owners install their templates and components there).
    explicit MainMenuScene(std::function<void(MainMenuController&)> configure = {});

    static constexpr const char* TEMPLATE_NAME = "menu_scene";
};

}  // namespace zentari
