#pragma once
// The main-menu scene: built from the "menu_scene" template under the host's scene root, with
// its screen manager on the root. Destroying the instance removes the scene at the end of the
// frame.
#include <functional>

#include "session/SceneInstance.h"

namespace zentari {

class Node;
class MainMenuController;

class MainMenuScene : public SceneInstance {
public:
    // configure, when given, runs on the new manager before its first frame (other screens'
    // owners install their templates and components there).
    explicit MainMenuScene(std::function<void(MainMenuController&)> configure = {});
    ~MainMenuScene() override;

    Node* Root() const { return root_; }
    bool Ok() const { return root_ != nullptr; }

    static constexpr const char* TEMPLATE_NAME = "menu_scene";

private:
    Node* root_ = nullptr;
};

}  // namespace zentari
