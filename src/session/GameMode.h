#pragma once
// Kind of match; the value is the row of PlayerProgressData::winMatches and is stored and sent.
namespace zentari {

// The names as given (PlAY_WITH_FRIENDS with its capital A).
enum class GameMode : int { OFFLINE = 0, ONLINE = 1, PlAY_WITH_FRIENDS = 2, TOURNAMENT = 3 };

inline constexpr int GAME_MODE_COUNT = 4;

}  // namespace zentari
