/*
 * Turns pointer, text, key and wheel events into clicks, toggles, scrolling, focus changes and
 * back calls on the scene's nodes. The public event calls only fill a queue; Process empties it,
 * converts pixels to scene coordinates and handles the events in the order they came. A press
 * stores its control and its scroll view, and later moves and the release act on those stored
 * nodes, while text goes to the focused field. These are raw pointers, so Forget has to be told of
 * a node before it is destroyed.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/Scene.h"

namespace zentari {

Input* Input::instance = nullptr;

namespace {
// A press that travels further than this (reference pixels) is a drag, not a tap.
constexpr float kDragThreshold = 20;

Node* ScrollViewAt(Node* n) {
    for (; n; n = n->Parent())
        if (n->scroll) return n;
    return nullptr;
}

void ApplyScroll(Node& view) {
    ScrollView& s = *view.scroll;
    // Callers may set any offset and leave the limits to this clamp, which needs MaxOffset to be
    // at least 0. The content is placed from its rest position, not from where it is now: rest 100
    // and offset 30 give y 130, however often this runs.
    s.offset = std::clamp(s.offset, 0.0f, s.MaxOffset(view.size.y));
    if (Node* content = view.Find(s.contentName)) content->position.y = s.contentRestY + s.offset;
}

// A form's fields and its submit button sit at most this many levels below their common group;
// are other screens, whose fields and buttons Tab and Enter must not reach.
constexpr int kFormDepth = 2;

bool IsActiveField(const Node& n) { return n.input && n.input->interactable && n.ActiveInHierarchy(); }

// Depth first in child order, which makes the result the Tab order. An inactive node hides its
// whole subtree.
void CollectFields(Node& n, std::vector<Node*>& out) {
    if (!n.ActiveSelf()) return;
    if (IsActiveField(n)) out.push_back(&n);
    for (const auto& child : n.Children()) CollectFields(*child, out);
}

Node* FindSubmit(Node& n) {
    if (!n.ActiveSelf()) return nullptr;
    if (n.button && n.button->interactable && n.button->eventName == "submit") return &n;
    for (const auto& child : n.Children())
        if (Node* found = FindSubmit(*child)) return found;
    return nullptr;
}
}  // namespace

Input::Input(Scene& scene) : scene_(scene) { instance = this; }

Input::~Input() {
    if (instance == this) instance = nullptr;
}

// Key::Enter only fills the slot here; Process reads the key for Kind::Key alone.
void Input::PointerDown(Vec2 px) { queue_.push_back({Kind::Down, px, {}, Key::Enter}); }
void Input::PointerMove(Vec2 px) { queue_.push_back({Kind::Move, px, {}, Key::Enter}); }
void Input::PointerUp(Vec2 px) { queue_.push_back({Kind::Up, px, {}, Key::Enter}); }
void Input::TypeText(std::string utf8) { queue_.push_back({Kind::Text, {}, std::move(utf8), Key::Enter}); }
void Input::PressKey(Key key) { queue_.push_back({Kind::Key, {}, {}, key}); }
void Input::Wheel(Vec2 px, float notches) { queue_.push_back({Kind::Wheel, px, {}, Key::Enter, notches}); }

void Input::Process(const Viewport& viewport) {
    // These flags and keysDown_ describe the events of one Process call, so they are reset even
    // when the queue is empty.
    wentDown_ = wentUp_ = backDown_ = false;
    keysDown_.clear();
    std::vector<Event> events;
    // Swapping first means that events queued by a listener wait for the next call and cannot
    // disturb the loop below.
    events.swap(queue_);
    for (auto& e : events) {
        switch (e.kind) {
            case Kind::Down: OnDown(viewport.ScreenToScene(e.pixel)); break;
            case Kind::Move: OnMove(viewport.ScreenToScene(e.pixel)); break;
            case Kind::Up: OnUp(viewport.ScreenToScene(e.pixel)); break;
            case Kind::Text: OnText(e.text); break;
            case Kind::Key: OnKey(e.key); break;
            case Kind::Wheel: OnWheel(viewport.ScreenToScene(e.pixel), e.notches); break;
        }
    }
}

void Input::OnDown(Vec2 p) {
    pointer_ = downAt_ = p;
    held_ = wentDown_ = true;
    dragged_ = false;
    Node* target = scene_.RaycastTarget(p);
    Node* control = nullptr;
    // The hit node may be a label inside a button, so the nearest interactable node at or above it
    // becomes the control.
    for (Node* n = target; n; n = n->Parent()) {
        if ((n->button && n->button->interactable) || (n->input && n->input->interactable) ||
            (n->toggle && n->toggle->interactable)) {
            control = n;
            break;
        }
    }
    // Set by whatever was hit, even when no interactable control is found above it.
    overControl_ = target != nullptr;
    // A tap anywhere but the focused field ends its edit.
    if (focused_ && control != focused_) Focus(nullptr);
    pressed_ = control;
    if (control && control->button) control->button->pressed = true;
    scrolling_ = ScrollViewAt(target);
    // Moves are measured from this offset and from downAt_, so rounding does not build up over a
    // drag.
    if (scrolling_) scrollStartOffset_ = scrolling_->scroll->offset;
}

void Input::OnMove(Vec2 p) {
    pointer_ = p;
    if (!held_) return;
    const float dy = p.y - downAt_.y;
    // Exactly 20 is still a tap. Once set, dragged_ stays set until the next press, even if the
    // pointer comes back. Without a scroll view the press is kept, and a release inside the
    // control still clicks.
    if (!dragged_ && (p - downAt_).Length() > kDragThreshold) {
        dragged_ = true;
        // A drag is not a tap: the press under it lets go without firing.
        if (scrolling_ && pressed_) {
            if (pressed_->button) pressed_->button->pressed = false;
            pressed_ = nullptr;
        }
    }
    if (dragged_ && scrolling_) {
        scrolling_->scroll->dragging = true;
        // The content follows the pointer: a start offset of 50 with the pointer gone from y 300
        // to 340 gives 90, which ApplyScroll then limits.
        scrolling_->scroll->offset = scrollStartOffset_ + dy;
        ApplyScroll(*scrolling_);
    }
}

void Input::OnUp(Vec2 p) {
    pointer_ = p;
    held_ = false;
    wentUp_ = true;
    if (scrolling_) {
        scrolling_->scroll->dragging = false;
        scrolling_ = nullptr;
    }
    // Cleared before any listener runs, so a listener that comes back into Input finds no press
    // pending.
    Node* n = std::exchange(pressed_, nullptr);
    if (!n) return;
    if (n->button) n->button->pressed = false;
    if (!n->ActiveInHierarchy() || !Scene::RectContains(*n, p)) return;  // released outside: no click
    if (n->button && n->button->interactable) {
        // Copies: the listener may destroy the button or replace its listener.
        auto listener = n->button->listener;
        const std::string eventName = n->button->eventName;
        if (listener) listener(eventName);
    } else if (n->toggle && n->toggle->interactable) {
        // Flipped before the call, so the listener gets the new state and reads the same one from
        // the node.
        n->toggle->isOn = !n->toggle->isOn;
        auto listener = n->toggle->listener;
        const bool on = n->toggle->isOn;
        if (listener) listener(on);
    } else if (n->input && n->input->interactable) {
        // A field takes focus on release, not on press, so a list can be dragged by a field
        // without starting an edit.
        Focus(n);
    }
}

void Input::OnText(const std::string& text) {
    if (!focused_ || !focused_->input) return;
    InputField& field = *focused_->input;
    if (field.Type(text) && field.onTextChanged) {
        // The callback and the content are copied because the callback may replace itself or
        // destroy the field.
        auto cb = field.onTextChanged;
        const std::string content = field.content;
        cb(content);
    }
}

void Input::OnKey(Key key) {
    switch (key) {
        case Key::Back: {
            backDown_ = true;
            auto listeners = backListeners_;  // a listener may unsubscribe itself
            for (auto& l : listeners) {
                // Checked against the live list, so a listener removed by an earlier one is
                // skipped. One added during this press waits for the next.
                const bool still = std::any_of(backListeners_.begin(), backListeners_.end(),
                                               [&](const Listener& x) { return x.id == l.id; });
                if (still && l.fn) l.fn();
            }
            break;
        }
        case Key::Backspace:
            if (focused_ && focused_->input && focused_->input->Backspace() && focused_->input->onTextChanged) {
                auto cb = focused_->input->onTextChanged;
                const std::string content = focused_->input->content;
                cb(content);
            }
            break;
        case Key::Enter:
            if (Node* field = focused_) {
                // The edit ends first, so onEndEdit has received the final content before the
                // submit listener runs.
                Focus(nullptr);
                SubmitForm(*field);
            } else {
                keysDown_.push_back(key);
            }
            break;
        case Key::Tab:
        case Key::ShiftTab:
            if (focused_) FocusNextField(key == Key::ShiftTab);
            break;
        default:
            // While a field has focus, other keys are kept from KeyWentDown.
            if (!focused_) keysDown_.push_back(key);
            break;
    }
}

void Input::OnWheel(Vec2 p, float notches) {
    pointer_ = p;
    Node* view = ScrollViewAt(scene_.RaycastTarget(p));
    if (!view || view == scrolling_) return;  // a list being dragged follows the finger only
    // Positive notches lower the offset, towards the start of the list.
    view->scroll->offset -= notches * WHEEL_STEP;
    ApplyScroll(*view);
}

void Input::FocusNextField(bool backwards) {
    // The form is the smallest group above the field that holds another field.
    std::vector<Node*> fields;
    int depth = 0;
    // With kFormDepth 2 only the parent and the grandparent are searched.
    for (Node* group = focused_->Parent(); group && depth < kFormDepth; group = group->Parent(), ++depth) {
        fields.clear();
        CollectFields(*group, fields);
        if (fields.size() > 1) break;
    }
    const auto at = std::find(fields.begin(), fields.end(), focused_);
    if (fields.size() < 2 || at == fields.end()) return;
    const size_t i = static_cast<size_t>(at - fields.begin());
    const size_t n = fields.size();
    // Wraps at both ends: with 3 fields, Tab goes from 2 to 0 and ShiftTab from 0 to (0 + 3 - 1) %
    // 3 = 2. Adding n first keeps the unsigned index from going below zero.
    Focus(fields[backwards ? (i + n - 1) % n : (i + 1) % n]);
}

void Input::SubmitForm(Node& field) {
    int depth = 0;
    for (Node* group = field.Parent(); group && depth < kFormDepth; group = group->Parent(), ++depth) {
        if (Node* submit = FindSubmit(*group)) {
            // FindSubmit checks activity only from the group down; an inactive ancestor shows up
            // here. The nearest submit button decides, and no wider group is tried after it.
            if (!submit->ActiveInHierarchy()) return;
            // Copies: the listener may destroy the form.
            auto listener = submit->button->listener;
            const std::string eventName = submit->button->eventName;
            if (listener) listener(eventName);
            return;
        }
    }
}

bool Input::KeyWentDown(Key key) const { return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end(); }

void Input::Focus(Node* field) {
    if (field && !field->input) field = nullptr;
    if (field == focused_) return;
    // focused_ is already null when onEndEdit runs, so a Focus(nullptr) made from that callback
    // returns at once instead of ending the edit twice.
    if (Node* old = std::exchange(focused_, nullptr); old && old->input) {
        old->input->focused = false;
        auto cb = old->input->onEndEdit;
        const std::string content = old->input->content;
        if (cb) cb(content);
    }
    focused_ = field;
    if (focused_) focused_->input->focused = true;
}

Node* Input::ColliderUnderPointer(std::string_view tag) const { return scene_.HitTest(pointer_, tag); }

Node* Input::ColliderAt(Vec2 p, std::string_view tag) const { return scene_.HitTest(p, tag); }

int Input::SubscribeBack(std::function<void()> listener) {
    const int id = nextListenerId_++;
    backListeners_.push_back({id, std::move(listener)});
    return id;
}

void Input::Unsubscribe(int id) {
    std::erase_if(backListeners_, [id](const Listener& l) { return l.id == id; });
}

// Drops the pointers without calling onEndEdit or a click listener, as the node is going away.
void Input::Forget(const Node* node) {
    if (pressed_ == node) pressed_ = nullptr;
    if (scrolling_ == node) scrolling_ = nullptr;
    if (focused_ == node) focused_ = nullptr;
}

}  // namespace zentari
