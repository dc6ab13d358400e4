/*
 * Checks the scene tree: finding nodes by path, deferred destruction, draw order, world transforms
 * and collider hits. The draw tests read the names from the collected draw list, so they compare
 * the order in which nodes would be painted. Nodes without a picture, such as plain groups, do not
 * show up there but still pass order, layer and visibility down to their children.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/HeadlessHost.h"

namespace zentari {
namespace {

class SceneTest : public ::testing::Test {
protected:
    HeadlessHost host;
    Node& root = host.GetScene().Root();

    Node& Picture(Node& parent, const char* name, std::optional<int> order = {}) {
        Node& n = parent.CreateChild(name);
        n.picture.emplace();
        // Left empty, the order comes from the parent chain; a value set here replaces the
        // inherited one.
        n.order = order;
        return n;
    }
    std::vector<std::string> DrawNames() {
        std::vector<DrawItem> items;
        host.GetScene().CollectDrawList(items);
        std::vector<std::string> names;
        for (auto& i : items) names.push_back(i.node->name);
        return names;
    }
};

TEST_F(SceneTest, FindWalksPaths) {
    Node& profile = root.CreateChild("Profile");
    Node& photo = profile.CreateChild("Mask").CreateChild("Photo");
    EXPECT_EQ(root.Find("Profile/Mask/Photo"), &photo);
    EXPECT_EQ(profile.Find("Mask/Photo"), &photo);
    // Find goes down one level per path part, so leaving out Mask gives null even though Photo
    // exists deeper down.
    EXPECT_EQ(root.Find("Profile/Photo"), nullptr);
    EXPECT_EQ(root.Find("Profile/Mask/Photo/Extra"), nullptr);
    EXPECT_EQ(profile.Find(""), &profile);
    // The path leaves out the root's own name, so it can be handed back to root.Find.
    EXPECT_EQ(photo.Path(), "Profile/Mask/Photo");
}

TEST_F(SceneTest, DestroyHappensAtTheEndOfTheFrame) {
    Node& screen = root.CreateChild("Screen");
    screen.CreateChild("Panel").CreateChild("Button");
    bool seenDuringFrame = false;
    screen.Invoke([&] {
        screen.Destroy();
        seenDuringFrame = root.Find("Screen/Panel/Button") != nullptr;  // still there this frame
    }, 0);
    host.StepFrame();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_EQ(root.Find("Screen"), nullptr);
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(SceneTest, DestroyingParentAndChildInOneFrameIsSafe) {
    Node& parent = root.CreateChild("Parent");
    Node& child = parent.CreateChild("Child");
    child.Destroy();
    parent.Destroy();
    // The reference is still valid here, because no node is removed until the frame is stepped.
    child.Destroy();  // twice: no effect
    host.StepFrame();
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(SceneTest, DrawOrderIsLayerThenOrderThenTree) {
    Node& board = Picture(root, "Board");
    Node& tokens = root.CreateChild("Tokens");
    Node& face = Picture(tokens, "Face", 10);
    Picture(face, "Highlight", 11);
    Picture(face, "Label");  // inherits 10 from the face, drawn after it in tree order
    Node& ui = root.CreateChild("Ui");
    // Popup sets no layer of its own and takes this one, so it is drawn last whatever the orders
    // on layer 0 are.
    ui.layer = 1;
    Picture(ui, "Popup");
    Picture(board, "Marker");  // order 0 like the board, later in the tree
    // Highlight was created before Label, but its order of 11 puts it behind the inherited 10 in
    // the list.
    EXPECT_EQ(DrawNames(), (std::vector<std::string>{"Board", "Marker", "Face", "Label", "Highlight", "Popup"}));
    face.order = 1000;  // a capturing token rises above the others
    Picture(tokens, "Other", 10);
    // Label follows its parent up to 1000, while Highlight keeps its own 11 and now falls below
    // the face. Other, at 10, comes before both.
    EXPECT_EQ(DrawNames(), (std::vector<std::string>{"Board", "Marker", "Other", "Highlight", "Face", "Label", "Popup"}));
    // Switching off the group hides its whole subtree, though the nodes below stay active
    // themselves.
    tokens.active = false;
    EXPECT_EQ(DrawNames(), (std::vector<std::string>{"Board", "Marker", "Popup"}));
}

TEST_F(SceneTest, WorldTransformCombinesParents) {
    Node& a = root.CreateChild("A");
    a.position = {100, 0};
    a.rotation = 90;
    a.scale = {2, 2};
    Node& b = a.CreateChild("B");
    b.position = {10, 0};
    // The parent's scale turns the local (10, 0) into (20, 0), its rotation by 90 degrees makes
    // that (0, 20), and its position moves it to (100, 20).
    const Vec2 w = b.WorldPosition();
    EXPECT_NEAR(w.x, 100, 1e-3);
    EXPECT_NEAR(w.y, 20, 1e-3);
    // Works back through the parent's scale and rotation to find a local position that gives this
    // world point.
    b.SetWorldPosition({0, 0});
    EXPECT_NEAR(b.WorldPosition().x, 0, 1e-3);
    EXPECT_NEAR(b.WorldPosition().y, 0, 1e-3);
}

TEST_F(SceneTest, HitTestFindsTopMostColliderWithTheTag) {
    auto token = [&](const char* name, Vec2 at, int order, const char* tag) -> Node& {
        Node& n = root.CreateChild(name);
        n.position = at;
        n.order = order;
        n.collider = Collider2D{ColliderShape::Circle, 40, {}, {}, tag, true};
        return n;
    };
    Node& low = token("Low", {0, 0}, 10, "Token");
    Node& high = token("High", {20, 0}, 11, "Token");
    token("Dice", {0, 0}, 50, "Dice");
    // Both token circles, 40 in radius, cover this point, and High wins with order 11 over 10.
    // Dice has order 50 but is passed over for its tag.
    EXPECT_EQ(host.GetScene().HitTest({10, 0}, "Token"), &high);
    // This point is 35 from Low and 55 from High, so it is inside Low's circle alone.
    EXPECT_EQ(host.GetScene().HitTest({-35, 0}, "Token"), &low);
    EXPECT_EQ(host.GetScene().HitTest({10, 0}, "Dice")->name, "Dice");
    EXPECT_EQ(host.GetScene().HitTest({200, 0}, "Token"), nullptr);
    high.active = false;
    EXPECT_EQ(host.GetScene().HitTest({10, 0}, "Token"), &low);
    // Without a tag both Low and Dice count; the inactive High is left out.
    EXPECT_EQ(host.GetScene().HitTestAll({10, 0}).size(), 2u);
}

TEST_F(SceneTest, BoxColliderFollowsScaleAndRotation) {
    Node& n = root.CreateChild("Box");
    n.collider = Collider2D{ColliderShape::Box, 0, {100, 20}, {}, "Box", true};
    n.rotation = 90;
    // Turned by 90 degrees, the 100 by 20 box reaches 50 up and down but just 10 to the sides.
    EXPECT_TRUE(Scene::ColliderContains(n, {0, 45}));
    EXPECT_FALSE(Scene::ColliderContains(n, {45, 0}));
    n.scale = {0.5f, 0.5f};
    // Half the scale shortens the reach to 25, so the same point now lies outside.
    EXPECT_FALSE(Scene::ColliderContains(n, {0, 45}));
    n.rotationY = 90;  // edge-on: no area, no hit, no crash
    EXPECT_FALSE(Scene::ColliderContains(n, {0, 0}));
}

}  // namespace
}  // namespace zentari
