#pragma once
// The situations the computer opponent sorts tokens into; also the rows of its action table.
namespace zentari {

enum class ActionStates : int {
    Open = 0,
    Kill = 1,
    Pass = 2,
    InDangerOnWinningPos = 3,
    WinningTokenToSafe = 4,
    NormalTokenToSafe = 5,
    InDangerOnNormalPos = 6,
    Chase = 7,
    Movables = 8,
};

inline constexpr int ACTION_STATE_COUNT = 9;

}  // namespace zentari
