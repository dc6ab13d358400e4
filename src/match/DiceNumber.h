#pragma once
// A die value; the face shown is the number + 1. The match server exchanges faces 1 to 6.
namespace zentari {

enum class DiceNumber : int { ONE = 0, TWO = 1, THREE = 2, FOUR = 3, FIVE = 4, SIX = 5 };

constexpr int FaceValue(DiceNumber die) { return static_cast<int>(die) + 1; }

}  // namespace zentari
