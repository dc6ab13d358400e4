/*
 * Implements the scene tree: each node owns its children and components and points back to its
 * parent without owning it. Transforms, alpha, layer and order are worked out on demand by walking
 * up the parents, so nothing cached needs refreshing after a change. Destroy marks a node and
 * hands it to the frame loop, while DestroyNow detaches and frees it. Teardown unhooks the whole
 * subtree from the loop before any part of it is destroyed.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>

#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Log.h"

namespace zentari {

Node::Node(std::string nodeName) : name(std::move(nodeName)) {}

Node::~Node() {
    // Nothing of this subtree may run once its teardown begins: every node and component below is
    // released from the loop (routines, invokes, scoped callbacks) before any of them is destroyed.
    ReleaseSubtree();
    if (FrameLoop::instance) {
        FrameLoop::instance->Tweens().KillNode(this, false);
        // destroying_ is set here only if Destroy had already passed this node to the loop.
        if (destroying_) FrameLoop::instance->ForgetNode(*this);
    }
    if (Input::instance) Input::instance->Forget(this);
    // All OnDestroy calls come before the first component is freed, so a component can still reach
    // its siblings in it.
    for (auto& c : components_) c->OnDestroy();
    // Moved out first, so code run by a component's destructor finds an empty list and not one
    // being taken apart. Components go last to first.
    auto comps = std::move(components_);
    while (!comps.empty()) comps.pop_back();
    auto kids = std::move(children_);
    // Cut before the children are freed, so their destructors cannot walk up into this
    // half-destroyed node.
    for (auto& k : kids) k->parent_ = nullptr;
    while (!kids.empty()) kids.pop_back();
}

void Node::ReleaseSubtree() {
    // The destructor of each child calls this again; the flag makes the repeat walks free.
    if (subtreeReleased_) return;
    subtreeReleased_ = true;
    ReleaseFromLoop();
    for (auto& c : components_) c->ReleaseFromLoop();
    for (auto& k : children_) k->ReleaseSubtree();
}

// Takes ownership and appends as last sibling. The child must not be null and must already be
// detached, as with the result of DetachFromParent.
Node& Node::AddChild(std::unique_ptr<Node> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

Node& Node::CreateChild(std::string childName) {
    return AddChild(std::make_unique<Node>(std::move(childName)));
}

std::unique_ptr<Node> Node::DetachFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

// Appends the node under the new parent. keepWorldPosition preserves position only; scale and
// rotation stay local and may look different there.
void Node::SetParent(Node& newParent, bool keepWorldPosition) {
    if (&newParent == parent_) return;
    // Checked before detaching, since a node placed under itself would form a loop of owners cut
    // off from the scene. The walk starts at newParent, so the node itself is refused too.
    for (const Node* n = &newParent; n; n = n->parent_) {
        if (n == this) {
            LogError("Scene", "cannot move node '", name, "' under its own descendant");
            return;
        }
    }
    // Must be read before detaching, while the old parents still count.
    const Vec2 world = WorldPosition();
    std::unique_ptr<Node> self = DetachFromParent();
    if (!self) {
        LogError("Scene", "SetParent on a root node '", name, "'");
        return;
    }
    newParent.AddChild(std::move(self));
    if (keepWorldPosition) SetWorldPosition(world);
}

size_t Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    // A root gives 0 as well, the same as a first child.
    return 0;
}

void Node::SetAsLastSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; });
    // Rotating keeps the others in order: moving B in A B C D gives A C D B.
    if (it != s.end()) std::rotate(it, it + 1, s.end());
}

void Node::SetAsFirstSibling() {
    if (!parent_) return;
    auto& s = parent_->children_;
    auto it = std::find_if(s.begin(), s.end(), [this](auto& c) { return c.get() == this; });
    if (it != s.end()) std::rotate(s.begin(), it, it + 1);
}

// Follows names through direct children, taking the first match at each level. Empty parts are
// skipped, so "a//b" equals "a/b" and an empty path returns this node.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty()) {
            const Node* next = nullptr;
            for (auto& c : current->children_) {
                if (c->name == part) {
                    next = c.get();
                    break;
                }
            }
            if (!next) return nullptr;
            current = next;
        }
        start = slash + 1;
    }
    return const_cast<Node*>(current);
}

// Depth first: a match deep under the first child is found before a direct child that comes later.
Node* Node::FindDescendant(std::string_view childName) const {
    for (auto& c : children_) {
        if (c->name == childName) return c.get();
        if (Node* found = c->FindDescendant(childName)) return found;
    }
    return nullptr;
}

// Leaves out the root's name, so the root's Find accepts the result. It leads back to this node
// only if sibling names are unique and contain no slash.
std::string Node::Path() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && n->parent_; n = n->parent_) chain.push_back(n);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty()) out += '/';
        out += (*it)->name;
    }
    return out;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active) return false;
    return true;
}

void Node::Destroy() {
    if (destroying_) return;
    if (!parent_) {
        LogWarning("Scene", "Destroy on a root node '", name, "' ignored");
        return;
    }
    destroying_ = true;
    if (FrameLoop::instance) {
        FrameLoop::instance->DeferDestroy(*this);
    } else {
        // The node is already freed when this returns, so no member may be touched afterwards.
        DestroyNow(*this);  // no loop to defer to
    }
}

void Node::DestroyNow(Node& node) {
    std::unique_ptr<Node> owned = node.DetachFromParent();
    // Clearing the mark lets a later Destroy work once the node has a parent again.
    if (!owned) node.destroying_ = false;  // already detached by its owner; nothing to free here
    owned.reset();
}

Affine Node::LocalTransform() const {
    // A turn about the vertical axis shows as a horizontal squeeze by its cosine.
    const float squeeze = rotationY == 0 ? 1.0f : std::cos(rotationY * 3.14159265358979323846f / 180.0f);
    // With rotationY 60 the cosine is 0.5, so a scale.x of 2 becomes 1; at 180 it is -1 and the
    // node appears mirrored.
    return Affine::Make(position, {scale.x * squeeze, scale.y}, rotation);
}

Affine Node::WorldTransform() const {
    Affine m = LocalTransform();
    for (const Node* p = parent_; p; p = p->parent_) {
        // Plain containers (no offset, scale or turn) change nothing: most parents of a board piece.
        if (p->position == Vec2{0, 0} && p->scale == Vec2{1, 1} && p->rotation == 0 && p->rotationY == 0) continue;
        // The parent goes on the left so the child's transform applies first: a child at x 5 under
        // a parent at x 10 with scale 2 lands at 20.
        m = p->LocalTransform() * m;
    }
    return m;
}

Vec2 Node::WorldPosition() const {
    // position is given in the parent's space, so the node's own scale and rotation play no part.
    return parent_ ? parent_->WorldTransform().Apply(position) : position;
}

void Node::SetWorldPosition(Vec2 world) {
    if (!parent_) {
        position = world;
        return;
    }
    Affine inv;
    // A parent squeezed to no area cannot be inverted, and then position stays unchanged.
    if (parent_->WorldTransform().Invert(inv)) position = inv.Apply(world);
}

Vec2 Node::WorldToLocal(Vec2 world) const {
    Affine inv;
    WorldTransform().Invert(inv);
    return inv.Apply(world);
}

float Node::WorldAlpha() const {
    float a = 1;
    for (const Node* n = this; n; n = n->parent_) a *= n->alpha;
    return a;
}

// The nearest node with a layer set wins, starting with this one. Being set is what counts, so an
// explicit 0 overrides a parent's value.
int Node::EffectiveLayer() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->layer) return *n->layer;
    return 0;
}

// Same rule as the layer but looked up separately, so the two may come from different ancestors.
int Node::EffectiveOrder() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->order) return *n->order;
    return 0;
}

void Node::Attach(std::unique_ptr<Component> component, bool updates) {
    component->node_ = this;
    component->updates_ = updates;
    Component& c = *component;
    components_.push_back(std::move(component));
    // Registered last, when node_ and updates_ are already set. The reference stays valid because
    // moving the unique_ptr does not move the component.
    if (FrameLoop::instance) FrameLoop::instance->RegisterComponent(c);
}

}  // namespace zentari
