#pragma once
// Seat colours; the value is stored and sent.
namespace zentari {

enum class BoardColors : int { BLUE = 0, YELLOW = 1, GREEN = 2, RED = 3 };

}  // namespace zentari
