/*
 * Drives a host without a window by script. Positions go from scene to screen coordinates through
 * the viewport before they reach the input, and StepFrame then runs a frame of fixed length. Tap,
 * Drag, TypeText, PressKey and WheelAt step their own frames, while PointerDownAt, PointerMoveTo
 * and PointerUpAt leave the stepping to the caller.
 */
#include "platform/headless/HeadlessHost.h"

#include <cmath>

namespace zentari {

namespace {
int FramesFor(double seconds) {
    // Written as a negation so that NaN gives 0 frames, as zero and negative spans do.
    if (!(seconds > 0)) return 0;
    // A hair of rounding (0.2 * 60 = 12.000000000000002) must not add a frame.
    return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
}
}  // namespace

HeadlessHost::HeadlessHost(const HostOptions& options) : Host(options) {}
HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::StepFrame() { RunFrame(kFrameSeconds); }

void HeadlessHost::Advance(double seconds) { AdvanceFrames(FramesFor(seconds)); }

void HeadlessHost::AdvanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) StepFrame();
}

void HeadlessHost::PointerDownAt(Vec2 p) { GetInput().PointerDown(GetViewport().SceneToScreen(p)); }
void HeadlessHost::PointerMoveTo(Vec2 p) { GetInput().PointerMove(GetViewport().SceneToScreen(p)); }
void HeadlessHost::PointerUpAt(Vec2 p) { GetInput().PointerUp(GetViewport().SceneToScreen(p)); }

void HeadlessHost::Tap(Vec2 p) {
    PointerDownAt(p);
    StepFrame();
    PointerUpAt(p);
    StepFrame();
}

void HeadlessHost::TapNode(const Node& node) { Tap(node.WorldPosition()); }

void HeadlessHost::Drag(Vec2 from, Vec2 to, int frames) {
    if (frames < 1) frames = 1;
    PointerDownAt(from);
    StepFrame();
    for (int i = 1; i <= frames; ++i) {
        // t ends at 1, so the last move aims at `to`: 4 frames give 0.25, 0.5, 0.75 and 1.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        PointerMoveTo(from + (to - from) * t);
        StepFrame();
    }
    PointerUpAt(to);
    StepFrame();
}

void HeadlessHost::TypeText(const std::string& utf8) {
    GetInput().TypeText(utf8);
    StepFrame();
}

void HeadlessHost::PressKey(Key key) {
    GetInput().PressKey(key);
    StepFrame();
}

void HeadlessHost::WheelAt(Vec2 p, float notches) {
    GetInput().Wheel(GetViewport().SceneToScreen(p), notches);
    StepFrame();
}

bool HeadlessHost::PumpUntil(const std::function<bool()>& condition, double deadlineSeconds) {
    const int frames = FramesFor(deadlineSeconds);
    for (int i = 0; i < frames; ++i) {
        if (condition()) return true;
        StepFrame();
    }
    // Asked once more, since the last frame may have made it hold; with 0 frames this is the only
    // check.
    return condition();
}

}  // namespace zentari
