#pragma once
// The scene: one root node holding everything shown (each game scene is a subtree under it),
// the mapping between window pixels and reference pixels, the drawing order traversal the
// renderer reads, and hit tests.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Node.h"

namespace zentari {

// Portrait reference screen: 1080 x 1920 reference pixels, fitted inside the window (letterboxed)
// and centred. Window pixels have their origin top-left with y down.
struct Viewport {
    float screenWidth = 1080;
    float screenHeight = 1920;
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    float Scale() const;                     // window pixels per reference pixel
    Vec2 ScreenToScene(Vec2 pixel) const;
    Vec2 SceneToScreen(Vec2 scenePoint) const;
};

// One node to draw, with what the renderer needs already combined.
struct DrawItem {
    const Node* node = nullptr;
    Affine world;                 // local rectangle (size, centred) -> scene space; includes the
                                  // pressed scale of a held button (and of its children)
    float alpha = 1;              // subtree opacity; multiply by the part's own colour alpha
    int layer = 0;
    int order = 0;
    std::optional<Rect> clip;     // scene-space rectangle from clipChildren ancestors
    bool pressed = false;         // a held button: tint with its pressedTint
    bool disabled = false;        // a button that is not interactable: tint with its disabledTint
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& Root() { return *root_; }
    const Node& Root() const { return *root_; }
    Node* Find(std::string_view path) const { return root_->Find(path); }

    // Active nodes carrying a picture, text or input field, back to front (layer, order, tree order).
    // Inactive subtrees are skipped. `out` is cleared first (reuse it between frames).
    void CollectDrawList(std::vector<DrawItem>& out) const;

    // Top-most node under a scene point whose enabled collider has the tag ("" = any tag).
    Node* HitTest(Vec2 scenePoint, std::string_view tag = "") const;
    // Every such node, top-most first.
    std::vector<Node*> HitTestAll(Vec2 scenePoint, std::string_view tag = "") const;
    // Top-most node that catches taps under the point: a picture with raycastTarget or a control
    // (button, input field, toggle, scroll view), in drawing order. Null when nothing is there.
    Node* RaycastTarget(Vec2 scenePoint) const;
    // The control a tap at the point goes to: the raycast target or its nearest ancestor with an
    // interactable button, input field or toggle. Null when the tap lands on a plain picture.
    Node* HitTestControl(Vec2 scenePoint) const;

    // Whether a scene point lies in the node's rectangle (its size, in its own space).
    static bool RectContains(const Node& node, Vec2 scenePoint);
    static bool ColliderContains(const Node& node, Vec2 scenePoint);

private:
    std::unique_ptr<Node> root_;
};

}  // namespace zentari
