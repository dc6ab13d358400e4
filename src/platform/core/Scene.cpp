/*
 * Flattens the node tree into a sorted list and answers from it what to draw and what lies under a
 * point. One walk hands transform, alpha, layer, order and clip down from parent to child, while
 * each query passes its own filter for the nodes to report. The draw list runs from back to front;
 * the hit tests read the same order backwards, so the topmost node comes first. The walk applies
 * the scale of a pressed button for drawing only, so holding a button does not change the area
 * these tests use.
 */
#include "platform/Scene.h"

#include <algorithm>
#include <cmath>

namespace zentari {

float Viewport::Scale() const {
    // The smaller ratio keeps the whole reference area on the screen: ratios of 2 and 1.5 give
    // 1.5.
    const float s = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
    // An empty screen would give 0, by which ScreenToScene would then divide.
    return s > 0 ? s : 1.0f;
}

Vec2 Viewport::ScreenToScene(Vec2 pixel) const {
    const float s = Scale();
    // The scene's origin is the screen's centre and its y grows upwards, so y is subtracted the
    // other way round. At scale 2 on a 200 by 100 screen, pixel (150, 25) becomes (25, 12.5).
    return {(pixel.x - screenWidth * 0.5f) / s, (screenHeight * 0.5f - pixel.y) / s};
}

Vec2 Viewport::SceneToScreen(Vec2 p) const {
    const float s = Scale();
    return {screenWidth * 0.5f + p.x * s, screenHeight * 0.5f - p.y * s};
}

Scene::Scene() : root_(std::make_unique<Node>("")) {}
Scene::~Scene() = default;

namespace {

struct Visited {
    Node* node;
    Affine world;
    float alpha;
    int layer;
    int order;
    size_t seq;
    std::optional<Rect> clip;
};

// Scene-space bounding box of a node's rectangle.
Rect Bounds(const Affine& world, Vec2 size) {
    const Vec2 h = size * 0.5f;
    const Vec2 corners[4] = {world.Apply({-h.x, -h.y}), world.Apply({h.x, -h.y}), world.Apply({h.x, h.y}),
                             world.Apply({-h.x, h.y})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (auto& c : corners) {
        x0 = std::min(x0, c.x); x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y); y1 = std::max(y1, c.y);
    }
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {x1 - x0, y1 - y0}};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.center.x - a.size.x * 0.5f, b.center.x - b.size.x * 0.5f);
    const float x1 = std::min(a.center.x + a.size.x * 0.5f, b.center.x + b.size.x * 0.5f);
    const float y0 = std::max(a.center.y - a.size.y * 0.5f, b.center.y - b.size.y * 0.5f);
    const float y1 = std::min(a.center.y + a.size.y * 0.5f, b.center.y + b.size.y * 0.5f);
    // Rectangles that do not meet get a size of 0, never a negative one.
    return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}, {std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)}};
}

// Depth-first walk of the active tree; `keep` picks the nodes to report.
template <class Keep, class Out>
void Walk(Node& node, const Affine& parentWorld, float parentAlpha, int parentLayer, int parentOrder,
          const std::optional<Rect>& clip, bool pressedLook, size_t& seq, const Keep& keep, Out& out) {
    // An inactive node hides its whole subtree, whatever its children say.
    if (!node.active) return;
    Affine world = parentWorld * node.LocalTransform();
    if (pressedLook && node.button && node.button->pressed && node.button->interactable) {
        const float s = node.button->pressedScale;
        // Multiplied on the right, the scale works in the node's own space, around its origin, and
        // reaches its children too.
        world = world * Affine::Make({0, 0}, {s, s}, 0);
    }
    const float alpha = parentAlpha * node.alpha;
    const int layer = node.layer.value_or(parentLayer);
    const int order = node.order.value_or(parentOrder);
    // The clip stored here comes from the ancestors; a node's own clipping affects only its
    // children.
    if (keep(node)) out.push_back(Visited{&node, world, alpha, layer, order, seq++, clip});
    if (node.ChildCount() == 0) return;
    std::optional<Rect> childClip = clip;
    if (node.clipChildren) {
        // The clip is an upright box, so a rotated node clips its children to the box around it,
        // not to its exact outline.
        const Rect mine = Bounds(world, node.size);
        childClip = clip ? Intersect(*clip, mine) : mine;
    }
    for (auto& c : node.Children()) Walk(*c, world, alpha, layer, order, childClip, pressedLook, seq, keep, out);
}

bool DrawsBefore(const Visited& a, const Visited& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    // The visit number settles ties, so parents sort before their children and std::sort, which is
    // not stable, still gives one fixed order.
    return a.seq < b.seq;
}

template <class Keep>
std::vector<Visited> Collect(const Node& root, bool pressedLook, const Keep& keep) {
    std::vector<Visited> out;
    size_t seq = 0;
    Walk(const_cast<Node&>(root), Affine{}, 1.0f, 0, 0, std::nullopt, pressedLook, seq, keep, out);
    std::sort(out.begin(), out.end(), DrawsBefore);
    return out;
}

bool InLocalRect(const Affine& world, Vec2 size, Vec2 offset, Vec2 p) {
    Affine inv;
    // A transform that cannot be inverted counts as a miss.
    if (!world.Invert(inv)) return false;
    const Vec2 local = inv.Apply(p) - offset;
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

bool InCollider(const Node& node, const Affine& world, Vec2 p) {
    const Collider2D& c = *node.collider;
    if (c.shape == ColliderShape::Circle) {
        Affine inv;
        if (!world.Invert(inv)) return false;
        // Measured in the node's own space, so the circle follows the node's scale and rotation.
        return (inv.Apply(p) - c.offset).Length() <= c.radius;
    }
    // Unless both sides are above 0, the node's own size is used.
    const Vec2 size = (c.size.x > 0 && c.size.y > 0) ? c.size : node.size;
    return InLocalRect(world, size, c.offset, p);
}

// Interactable is not asked here: a disabled button still catches the tap and keeps it from nodes
// below.
bool CatchesTaps(const Node& n) {
    return (n.picture && n.picture->raycastTarget && n.picture->visible) || n.button || n.input || n.toggle ||
           n.scroll;
}

bool IsControl(const Node& n) {
    return (n.button && n.button->interactable) || (n.input && n.input->interactable) ||
           (n.toggle && n.toggle->interactable);
}

}  // namespace

void Scene::CollectDrawList(std::vector<DrawItem>& out) const {
    out.clear();
    auto visited = Collect(*root_, true, [](const Node& n) {
        return (n.picture && n.picture->visible) || n.text || n.input;
    });
    out.reserve(visited.size());
    for (auto& v : visited) {
        DrawItem item;
        item.node = v.node;
        item.world = v.world;
        item.alpha = v.alpha;
        item.layer = v.layer;
        item.order = v.order;
        item.clip = v.clip;
        item.pressed = v.node->button && v.node->button->pressed && v.node->button->interactable;
        item.disabled = v.node->button && !v.node->button->interactable;
        out.push_back(item);
    }
}

std::vector<Node*> Scene::HitTestAll(Vec2 p, std::string_view tag) const {
    auto visited = Collect(*root_, false, [tag](const Node& n) {
        return n.collider && n.collider->enabled && (tag.empty() || n.collider->tag == tag);
    });
    std::vector<Node*> hits;
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        if (it->clip && !it->clip->Contains(p)) continue;
        if (InCollider(*it->node, it->world, p)) hits.push_back(it->node);
    }
    return hits;
}

Node* Scene::HitTest(Vec2 p, std::string_view tag) const {
    auto hits = HitTestAll(p, tag);
    return hits.empty() ? nullptr : hits.front();
}

Node* Scene::RaycastTarget(Vec2 p) const {
    auto visited = Collect(*root_, false, [](const Node& n) { return CatchesTaps(n); });
    for (auto it = visited.rbegin(); it != visited.rend(); ++it) {
        if (it->clip && !it->clip->Contains(p)) continue;
        if (InLocalRect(it->world, it->node->size, {0, 0}, p)) return it->node;
    }
    return nullptr;
}

Node* Scene::HitTestControl(Vec2 p) const {
    // Only the topmost target and its ancestors are tried, so a picture inside a button leads to
    // that button, while one lying over an unrelated button blocks it.
    for (Node* n = RaycastTarget(p); n; n = n->Parent())
        if (IsControl(*n)) return n;
    return nullptr;
}

bool Scene::RectContains(const Node& node, Vec2 p) {
    // Tests this one node by its transform alone; active flags and clips are not looked at.
    return InLocalRect(node.WorldTransform(), node.size, {0, 0}, p);
}

bool Scene::ColliderContains(const Node& node, Vec2 p) {
    return node.collider && InCollider(node, node.WorldTransform(), p);
}

}  // namespace zentari
