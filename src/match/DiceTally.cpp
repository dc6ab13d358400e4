/*
 * Counts faces per user id and derives totals and the peak from those rows on request.
 */
#include "match/DiceTally.h"

#include <algorithm>
#include <numeric>

namespace zentari {

void DiceTally::Record(const std::string& userId, DiceNumber value) {
    const int face = static_cast<int>(value);
    // An out-of-range value is dropped before it can create a row.
    if (face < 0 || face > 5) return;
    ++counts_[userId][static_cast<size_t>(face)];
}

DiceTally::Faces DiceTally::For(const std::string& userId) const {
    const auto found = counts_.find(userId);
    return found == counts_.end() ? Faces{} : found->second;
}

int DiceTally::Most() const {
    int most = 0;
    // Rows hold six counts, so max_element has an element to return.
    for (const auto& [user, faces] : counts_) most = std::max(most, *std::max_element(faces.begin(), faces.end()));
    return most;
}

int DiceTally::Rolls(const std::string& userId) const {
    const Faces f = For(userId);
    return std::accumulate(f.begin(), f.end(), 0);
}

}  // namespace zentari
