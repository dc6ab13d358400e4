#pragma once
// Pointer, text and key input. The host queues raw events (window pixels) as they arrive; at the
// start of each frame Process() dispatches them to the scene: a press on a button shows its pressed
// look and fires its event on release inside it; a tap on an input field focuses it and typed text
// goes to the focused field; a toggle flips on release; a drag or the mouse wheel scrolls a
// scroll view; Tab moves to the next field of a form and Enter in a field presses the form's
// "submit" button. Game code
// reads the pointer of this frame (PointerWentDown, PointerPosition) and asks which collider is
// under it, and subscribes to the back key.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

namespace zentari {

class Node;
class Scene;
struct Viewport;

// Back is the phone's back key (Escape in the window); Tab and ShiftTab move between fields. The
// rest are game keys of the window's keyboard play.
enum class Key { Backspace, Enter, Back, Space, Left, Right, Up, Down, Number1, Number2, Number3, Number4, Tab, ShiftTab };

class Input {
public:
    static Input* instance;  // set by the constructor, cleared by the destructor

    explicit Input(Scene& scene);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Queued by the host (any time on the frame thread), dispatched by Process.
    void PointerDown(Vec2 screenPixel);
    void PointerMove(Vec2 screenPixel);
    void PointerUp(Vec2 screenPixel);
    void TypeText(std::string utf8);
    void PressKey(Key key);
    // The mouse wheel or a touchpad's two-finger scroll over a point: notches > 0 scroll toward
    // the top of a list, < 0 toward its end (fractions from a touchpad).
    void Wheel(Vec2 screenPixel, float notches);
    // Scene units a list moves for one notch of the wheel.
    static constexpr float WHEEL_STEP = 90;

    // Dispatches the queued events; called by the host once per frame before the loop steps.
    void Process(const Viewport& viewport);

    // This frame's pointer, in scene coordinates.
    bool PointerWentDown() const { return wentDown_; }
    bool PointerWentUp() const { return wentUp_; }
    bool PointerHeld() const { return held_; }
    Vec2 PointerPosition() const { return pointer_; }
    // True when this frame's press landed on a control (button, field, toggle, scroll view).
    bool PointerOverControl() const { return overControl_; }
    bool BackKeyDown() const { return backDown_; }
    // A game key (Enter, Space, the arrows, 1 to 4) pressed this frame while no input field had
    // the focus; in a field, Enter ends the edit instead.
    bool KeyWentDown(Key key) const;
    bool AnyKeyWentDown() const { return !keysDown_.empty(); }

    // Top-most collider with the tag under the pointer (or a given scene point).
    Node* ColliderUnderPointer(std::string_view tag) const;
    Node* ColliderAt(Vec2 scenePoint, std::string_view tag) const;

    // Back key listeners run during Process, in subscription order.
    int SubscribeBack(std::function<void()> listener);
    void Unsubscribe(int id);

    Node* Focused() const { return focused_; }
    void Focus(Node* field);  // null clears the focus (ending the edit)
    Node* Pressed() const { return pressed_; }

    // A node is going away: drop every reference to it (Node's destructor calls this).
    void Forget(const Node* node);

private:
    enum class Kind { Down, Move, Up, Text, Key, Wheel };
    struct Event {
        Kind kind;
        Vec2 pixel;
        std::string text;
        Key key = Key::Enter;
        float notches = 0;
    };
    void OnDown(Vec2 p);
    void OnMove(Vec2 p);
    void OnUp(Vec2 p);
    void OnText(const std::string& text);
    void OnKey(Key key);
    void OnWheel(Vec2 p, float notches);
    // Tab: the next (or previous) active field of the focused field's form.
    void FocusNextField(bool backwards);
    // Enter in a field: presses the active "submit" button of its form, when it has one.
    void SubmitForm(Node& field);

    Scene& scene_;
    std::vector<Event> queue_;
    Vec2 pointer_;
    Vec2 downAt_;
    bool wentDown_ = false, wentUp_ = false, held_ = false, overControl_ = false, backDown_ = false;
    Node* pressed_ = nullptr;   // control under the press
    Node* scrolling_ = nullptr; // scroll view being dragged
    Node* focused_ = nullptr;
    std::vector<Key> keysDown_;  // game keys of this frame
    bool dragged_ = false;
    float scrollStartOffset_ = 0;
    struct Listener { int id; std::function<void()> fn; };
    std::vector<Listener> backListeners_;
    int nextListenerId_ = 1;
};

}  // namespace zentari
