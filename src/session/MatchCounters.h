#pragma once
// Outcome columns of PlayerProgressData::winMatches.
namespace zentari {

enum class MatchCounters : int { ClassicWin = 0, QuickWin = 1, ClassicLose = 2, QuickLose = 3 };

inline constexpr int MATCH_COUNTER_COUNT = 4;

}  // namespace zentari
