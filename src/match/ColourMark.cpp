/*
 * Keeps a process-wide list of live marks, which the constructor and destructor maintain, so one
 * call can switch them without walking the scene. Attach creates or re-colours a mark and applies
 * the switch at once; ShowAll applies it again later.
 */
#include "match/ColourMark.h"

#include <array>
#include <vector>

#include "platform/Node.h"
#include "session/GlobalGameManager.h"

namespace zentari {

namespace {
constexpr std::array<const char*, 4> kColourNames = {"BLUE", "YELLOW", "GREEN", "RED"};

std::vector<ColourMark*>& LiveMarks() {
    static std::vector<ColourMark*> marks;
    return marks;
}
}  // namespace

ColourMark::ColourMark() { LiveMarks().push_back(this); }

ColourMark::~ColourMark() { std::erase(LiveMarks(), this); }

std::string ColourMark::PicturePath(BoardColors colour) {
    const auto index = static_cast<size_t>(colour);
    // A value outside the four names falls back to the blue picture.
    return std::string("art/Marks/Mark_") + (index < kColourNames.size() ? kColourNames[index] : "BLUE") + ".png";
}

// Without a session the marks count as off.
bool ColourMark::IsOn() {
    return GlobalGameManager::instance && GlobalGameManager::instance->GetAccessibilityData().isColourMarksOn;
}

ColourMark& ColourMark::Attach(Node& target, std::string_view colourName, float side, Vec2 offset) {
    // An unknown name leaves this blue default in place.
    BoardColors colour = BoardColors::BLUE;
    for (size_t i = 0; i < kColourNames.size(); ++i)
        if (colourName == kColourNames[i]) colour = static_cast<BoardColors>(i);
    return Attach(target, colour, side, offset);
}

ColourMark& ColourMark::Attach(Node& target, BoardColors colour, float side, Vec2 offset) {
    ColourMark* self = target.GetComponent<ColourMark>();
    if (!self) self = &target.AddComponent<ColourMark>();
    // An existing child is looked up before one is created, so a repeated call never stacks a
    // second mark.
    if (!self->mark) self->mark = target.Find(NODE_NAME);
    if (!self->mark) self->mark = &target.CreateChild(NODE_NAME);
    Node& mark = *self->mark;
    mark.position = offset;
    mark.size = {side, side};
    if (!mark.picture) mark.picture.emplace();
    mark.picture->path = PicturePath(colour);
    mark.picture->raycastTarget = false;  // taps go to the token or die below
    mark.SetActive(IsOn());
    return *self;
}

void ColourMark::ShowAll() {
    const bool on = IsOn();
    for (ColourMark* self : LiveMarks())
        if (self->mark && self->mark->ActiveSelf() != on) self->mark->SetActive(on);
}

}  // namespace zentari
