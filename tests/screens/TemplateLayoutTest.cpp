// Every screen template as built: no label lies under an input field (the Login subtitle was half
// hidden under the mobile field), the reconnect spinner stands out from its white panel, and the
// main screens' texts still fit at the large text size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/Node.h"
#include "platform/TextFit.h"
#include "platform/headless/HeadlessHost.h"
#include "session/AccessibilityData.h"

namespace zentari {
namespace {

struct Box {
    const Node* node;
    float left, right, bottom, top;
};

Box WorldBox(const Node& node) {
    const Affine world = node.WorldTransform();
    const Vec2 centre = world.Translation();
    const Vec2 scale = world.AxisScale();
    const float hw = node.size.x * scale.x / 2, hh = node.size.y * scale.y / 2;
    return {&node, centre.x - hw, centre.x + hw, centre.y - hh, centre.y + hh};
}

bool Overlap(const Box& a, const Box& b) {
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    return w > 1 && h > 1;  // touching edges do not count
}

bool Related(const Node* a, const Node* b) {
    for (const Node* n = a; n; n = n->Parent())
        if (n == b) return true;
    for (const Node* n = b; n; n = n->Parent())
        if (n == a) return true;
    return false;
}

void Collect(const Node& node, std::vector<Box>& labels, std::vector<Box>& fields) {
    if (!node.ActiveSelf()) return;
    if (node.input) fields.push_back(WorldBox(node));
    else if (node.text && !node.text->content.empty()) labels.push_back(WorldBox(node));
    for (const auto& child : node.Children()) Collect(*child, labels, fields);
}

TEST(TemplateLayout, NoLabelLiesUnderAnInputField) {
    HeadlessHost host;
    const std::string folder = host.AssetsFolder() + "/templates";
    size_t checked = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        Node& parent = host.GetScene().Root().CreateChild("check_" + name);
        TemplateResult built = host.GetTemplates().Instantiate(name, parent);
        ASSERT_TRUE(built.node) << built.error;
        std::vector<Box> labels, fields;
        Collect(*built.node, labels, fields);
        for (const Box& label : labels)
            for (const Box& field : fields)
                EXPECT_FALSE(Overlap(label, field) && !Related(label.node, field.node))
                    << label.node->Path() << " lies under " << field.node->Path();
        ++checked;
        parent.Destroy();
        host.StepFrame();
    }
    EXPECT_GT(checked, 10u);
}

TEST(TemplateLayout, ReconnectSpinnerIsNotWhiteOnItsWhitePanel) {
    HeadlessHost host;
    Node& parent = host.GetScene().Root().CreateChild("check");
    TemplateResult built = host.GetTemplates().Instantiate("screen_socket_message", parent);
    ASSERT_TRUE(built.node) << built.error;
    Node* spinner = built.node->Find("Panel/Spinner");
    ASSERT_TRUE(spinner && spinner->picture);
    const Color c = spinner->picture->tint;
    const float luminance = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
    EXPECT_LT(luminance, 0.6f) << "the spinner art is white; its tint gives it its colour";
}

// Large text: every text of the screens a player meets first, asked for at 1.25 times its size,
// still fits its box by the shared rule (made smaller where it must be, never cut). The width
// estimate errs wide, so the window's real font fits as well.
TEST(TemplateLayout, TextsFitTheirBoxesAtTheLargeTextSize) {
    HeadlessHost host;
    struct Restore {
        ~Restore() { SetTextScale(1.0f); }
    } restore;
    SetTextScale(LARGE_TEXT_SCALE);
    const char* screens[] = {"menu_hub", "menu_color_selection", "ingame_seat_panel", "screen_ingame_overlay",
                             "screen_winner", "menu_settings", "screen_settings", "menu_how_to_play"};
    for (const char* name : screens) {
        SCOPED_TRACE(name);
        Node& parent = host.GetScene().Root().CreateChild(std::string("check_") + name);
        TemplateResult built = host.GetTemplates().Instantiate(name, parent);
        ASSERT_TRUE(built.node) << built.error;
        std::vector<const Node*> texts;
        std::function<void(const Node&)> collect = [&](const Node& node) {
            if (node.text && !node.text->content.empty()) texts.push_back(&node);
            for (const auto& child : node.Children()) collect(*child);
        };
        collect(*built.node);
        for (const Node* node : texts) {
            const TextFitResult fit = FitText(node->text->content, *node->text, node->size, EstimatedTextWidth);
            EXPECT_FALSE(fit.cut) << node->Path() << " \"" << node->text->content << "\" is cut at the large size";
        }
        parent.Destroy();
        host.StepFrame();
    }
}

}  // namespace
}  // namespace zentari
