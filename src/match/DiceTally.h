#pragma once
// How often each face came up for each player of the match, for the result screen.
#include <array>
#include <map>
#include <string>

#include "match/DiceNumber.h"

namespace zentari {

class DiceTally {
public:
    using Faces = std::array<int, 6>;  // index: DiceNumber (face - 1)

    void Record(const std::string& userId, DiceNumber value);
    // Counts of that player (all zero for a player who never rolled).
    Faces For(const std::string& userId) const;
    // The highest count of any face of any player (0 before the first roll).
    int Most() const;
    int Rolls(const std::string& userId) const;

private:
    std::map<std::string, Faces> counts_;
};

}  // namespace zentari
