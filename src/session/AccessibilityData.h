#pragma once
// The player's accessibility switches, kept beside the sound switches under their own key.
namespace zentari {

struct AccessibilityData {
    // A shape mark on each seat colour's tokens, die and panel, so seats differ without colour.
    bool isColourMarksOn = false;
    // Every text drawn 1.25 times its size (still fitted to its box).
    bool isLargeTextOn = false;

    template <class V> void visit(V& v) {
        v("isColourMarksOn", isColourMarksOn);
        v("isLargeTextOn", isLargeTextOn);
    }
};

inline constexpr float LARGE_TEXT_SCALE = 1.25f;

}  // namespace zentari
