#pragma once
// `--verify-dice FILE`: recomputes every die of a kept or shared dice record and says whether each
// is the one the seeds give.
#include <string>

namespace zentari {

// Writes the report (each turn's face, the tally, the verdict) to `out`; 0 when every die holds,
// 1 when one does not, 2 when the file cannot be read as a record.
int VerifyDiceFile(const std::string& path, std::string& out);

}  // namespace zentari
