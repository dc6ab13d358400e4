#pragma once
// The player's accessibility switches and language, kept beside the sound switches under their own key.
#include <string>

namespace zentari {

struct AccessibilityData {
    // A shape mark on each seat colour's tokens, die and panel, so seats differ without colour.
    bool isColourMarksOn = false;
    // Every text drawn 1.25 times its size (still fitted to its box).
    bool isLargeTextOn = false;
    // The language the player chose for the game's texts ("en", "hi"); "" follows the device.
    std::string language;

    template <class V> void visit(V& v) {
        v("isColourMarksOn", isColourMarksOn);
        v("isLargeTextOn", isLargeTextOn);
        v("language", language);
    }
};

inline constexpr float LARGE_TEXT_SCALE = 1.25f;

}  // namespace zentari
