#pragma once
// A node of the retained scene tree. Positions are local to the parent, in reference pixels with
// y up (see Geometry.h); the node's rectangle of `size` is centred on its position.
//
// Drawing order: nodes are drawn by (layer, order, tree order), back to front. `layer` and `order`
// are inherited from the nearest ancestor that sets them, so a subtree moves together; a node
// that sets its own `order` (a token at 10, raised to 1000 while it captures) is drawn by that
// number among every node of its layer, wherever it sits in the tree.
//
// Destroy() is deferred: the node stays in the tree (Find still finds it) until the end of the
// frame, when it and its children vanish, ending their routines, invokes and tweens.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Geometry.h"
#include "platform/NodeParts.h"

namespace zentari {

class Component;

class Node : public LoopOwner {
public:
    explicit Node(std::string name = "");
    ~Node() override;

    std::string name;
    Vec2 position;            // local
    Vec2 scale{1, 1};
    float rotation = 0;       // in-plane, degrees counter-clockwise
    float rotationY = 0;      // about the vertical screen axis, degrees (drawn as a horizontal squeeze)
    Vec2 size{100, 100};      // rectangle of the picture, text and button
    float alpha = 1;          // opacity of the node and its subtree (multiplied down)
    bool active = true;
    bool clipChildren = false;  // children drawn (and hit) only inside this node's rectangle
    std::optional<int> layer;   // inherited when unset (0 at the root)
    std::optional<int> order;   // inherited when unset (0 at the root)

    std::optional<Picture> picture;
    std::optional<Text> text;
    std::optional<Button> button;
    std::optional<InputField> input;
    std::optional<Toggle> toggle;
    std::optional<FillBar> fill;
    std::optional<ScrollView> scroll;
    std::optional<Collider2D> collider;

    // Tree.
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node& AddChild(std::unique_ptr<Node> child);
    Node& CreateChild(std::string childName);
    // Takes the node out of its parent (ownership to the caller); null for a root.
    std::unique_ptr<Node> DetachFromParent();
    void SetParent(Node& newParent, bool keepWorldPosition = false);
    size_t SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // "Profile/Mask/Photo": each part names a direct child (first match); "" is this node.
    Node* Find(std::string_view path) const;
    // First node of that name anywhere below (depth first).
    Node* FindDescendant(std::string_view childName) const;
    std::string Path() const;  // names from the root, joined by '/'

    bool ActiveSelf() const { return active; }
    bool ActiveInHierarchy() const;
    void SetActive(bool on) { active = on; }

    void Destroy();  // deferred to the end of the frame
    bool IsDestroying() const { return destroying_; }

    // Transforms.
    Affine LocalTransform() const;
    Affine WorldTransform() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    Vec2 WorldToLocal(Vec2 world) const;  // into this node's own space
    float WorldAlpha() const;
    int EffectiveLayer() const;
    int EffectiveOrder() const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        // &T::Update names Component's own Update unless T (or a base between) overrides it: only
        // components that override it are called every frame.
        Attach(std::move(owned), !std::is_same_v<decltype(&T::Update), void (Component::*)(float)>);
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& c : children_)
            if (auto* t = c->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Frame loop only: removes a node marked by Destroy (and its subtree) from its parent.
    static void DestroyNow(Node& node);

private:
    void Attach(std::unique_ptr<Component> component, bool updates = true);
    void ReleaseSubtree();
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool destroying_ = false;
    bool subtreeReleased_ = false;
};

}  // namespace zentari
