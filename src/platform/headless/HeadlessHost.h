#pragma once
// The host without a window: a virtual clock advanced only by the caller, in frames of 1/60 s;
// scripted pointer presses at scene points, typed text and keys; recorded sounds. Every test
// runs on it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Host.h"
#include "platform/headless/RecordedSound.h"

namespace zentari {

class HeadlessHost : public Host {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit HeadlessHost(const HostOptions& options = {});
    ~HeadlessHost() override;

    Sound& GetSound() override { return sound_; }
    RecordedSound& Sounds() { return sound_; }

    // One frame of 1/60 s.
    void StepFrame();
    // ceil(seconds * 60) frames (a hair of rounding error does not add a frame).
    void Advance(double seconds);
    void AdvanceFrames(int frames);

    // Pointer at scene points (reference pixels, y up). Tap = down on one frame, up on the next.
    void Tap(Vec2 scenePoint);
    void Tap(float x, float y) { Tap(Vec2{x, y}); }
    void TapNode(const Node& node);  // at the node's world position
    void PointerDownAt(Vec2 scenePoint);
    void PointerMoveTo(Vec2 scenePoint);
    void PointerUpAt(Vec2 scenePoint);
    // Down at from, moves over `frames` frames, up at to.
    void Drag(Vec2 from, Vec2 to, int frames = 6);
    // Typed text and keys: queued and delivered by one frame, which these run.
    void TypeText(const std::string& utf8);
    void PressKey(Key key);
    void PressBack() { PressKey(Key::Back); }
    // The mouse wheel over a scene point (notches > 0 toward the top), delivered by one frame.
    void WheelAt(Vec2 scenePoint, float notches);

    // Steps frames until condition() holds or `deadlineSeconds` of virtual time have passed;
    // returns whether it held. The condition is checked before each frame.
    bool PumpUntil(const std::function<bool()>& condition, double deadlineSeconds);

private:
    RecordedSound sound_;
};

}  // namespace zentari
