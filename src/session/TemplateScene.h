#pragma once
// A scene built from its template under the host's scene root (the main menu, the match).
// Destroying the instance removes the scene at the end of the frame.
#include "session/SceneInstance.h"

namespace zentari {

class Node;

class TemplateScene : public SceneInstance {
public:
    ~TemplateScene() override;

    Node* Root() const { return root_; }
    bool Ok() const { return root_ != nullptr; }

protected:
    // Without a host or with a broken template there is no root (logged under logTag); the scene's
    // builder then adds nothing.
    TemplateScene(const char* logTag, const char* templateName);

    Node* root_ = nullptr;
};

}  // namespace zentari
