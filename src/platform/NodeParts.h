#pragma once
// The optional parts a scene node may carry (Node::picture, text, button, ...). Plain data the
// renderer and the input dispatcher read; game code sets them directly.
#include <functional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Image.h"

namespace zentari {

// A picture drawn over the node's size (centred on its position).
struct Picture {
    std::string path;             // resource path under assets/ ("art/board.png"); ignored when image is set
    ImagePtr image;               // an in-memory picture (downloaded avatar) takes precedence
    Color tint = Color::White();  // multiplied with the picture; tint.a is the picture's own alpha
    std::vector<std::string> frames;  // a picture set (dice faces); `frame` picks the shown one
    int frame = -1;                   // -1: show `path`
    bool preserveAspect = false;
    bool visible = true;
    bool raycastTarget = true;  // catches taps (they go to the nearest control at or above it)

    // The resource path to show ("" when an in-memory image or nothing is shown).
    const std::string& CurrentPath() const {
        if (frame >= 0 && static_cast<size_t>(frame) < frames.size()) return frames[static_cast<size_t>(frame)];
        return path;
    }
};

enum class TextAlign { Left, Center, Right };

struct Text {
    std::string content;  // UTF-8
    float fontSize = 36;  // reference pixels
    Color color = Color::Black();
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // One line (shrunk, then cut, to fit) unless it wraps into lines within the node's box;
    // see TextFit.h for the rule.
    bool wrap = false;
    float minScale = 0.6f;  // the smallest a too-long text is drawn, as a share of fontSize
};

// A pressable control: fires `listener(eventName)` on release inside its rectangle.
struct Button {
    std::string eventName;
    std::function<void(const std::string& eventName)> listener;
    bool interactable = true;
    float pressedScale = 0.95f;             // drawn scale factor while held
    Color pressedTint{0.85f, 0.85f, 0.85f, 1};
    Color disabledTint{0.6f, 0.6f, 0.6f, 1};
    bool pressed = false;                   // held down right now (set by Input)
};

enum class ContentType { Standard, Integer, Decimal, Phone, Email, Password, Pin };

// A text box: focus on tap, typed text filtered by content type and limited in characters.
struct InputField {
    std::string content;       // UTF-8
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;    // in characters (code points); 0 = no limit
    std::string placeholder;
    bool focused = false;
    bool interactable = true;
    std::function<void(const std::string&)> onTextChanged;
    std::function<void(const std::string&)> onEndEdit;

    // What to draw: dots for a password, else the content (the placeholder is drawn when empty).
    std::string DisplayText() const;
    // Appends typed text: drops characters the content type refuses and stops at the limit.
    // Returns true when the content changed.
    bool Type(std::string_view utf8);
    bool Backspace();
    void SetText(std::string_view utf8);  // programmatic set: filtered and limited the same way
    size_t Length() const;                // in code points
};

struct Toggle {
    bool isOn = false;
    bool interactable = true;
    std::function<void(bool)> listener;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Draws only a part of the node's picture: amount 0..1 from the origin side.
struct FillBar {
    float amount = 1;
    FillMethod method = FillMethod::Horizontal;
    bool fromEnd = false;  // horizontal: fill from the right; vertical: from the top; radial: clockwise
};

// A vertically scrolling view: a drag moves the child named `contentName` by the dragged distance.
// offset 0 shows the top of the content; it grows as the content moves up.
struct ScrollView {
    float offset = 0;
    float contentHeight = 0;   // total height of the content; scrolls while it exceeds the node's height
    std::string contentName = "Content";
    float contentRestY = 0;    // content's local y at offset 0
    bool dragging = false;

    float MaxOffset(float viewportHeight) const {
        return contentHeight > viewportHeight ? contentHeight - viewportHeight : 0;
    }
};

enum class ColliderShape { Circle, Box };

// A 2-D hit shape in the node's local space (scaled and rotated with it).
struct Collider2D {
    ColliderShape shape = ColliderShape::Box;
    float radius = 50;   // circle
    Vec2 size{100, 100}; // box; zero: the node's size
    Vec2 offset;
    std::string tag;
    bool enabled = true;
};

}  // namespace zentari
