#pragma once
// How an animated element enters and leaves: slides from a side, pops in and out, or just shows.
namespace zentari {

enum class AnimationDirection : int { LEFT = 0, RIGHT = 1, TOP = 2, BOTTOM = 3, HIDE = 4, SCALE = 5 };

}  // namespace zentari
