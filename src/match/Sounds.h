#pragma once
// The game's effect clips; the value indexes the sound manager's clip list.
namespace zentari {

enum class Sounds : int { Click = 0, TokenMove = 1, TokenSafeArea = 2, TokenPass = 3, TokenKill = 4, Dice = 5 };

inline constexpr int SOUNDS_COUNT = 6;

}  // namespace zentari
