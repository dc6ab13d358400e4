/*
 * Draws whole and fractional numbers from one shared engine, and returns the lower bound when a
 * range is empty or reversed.
 */
#include "platform/Random.h"

namespace zentari {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return RangeInclusive(minInclusive, maxExclusive - 1);
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxInclusive);
    return dist(engine_);
}

uint64_t Random::SystemSeed() {
    std::random_device source;
    // Two draws make the 64-bit seed, the first one filling the upper half.
    return (static_cast<uint64_t>(source()) << 32) ^ source();
}

float Random::Range(float min, float max) {
    // Negated so that a NaN bound also returns min.
    if (!(max > min)) return min;
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    const double t = dist(engine_);
    return static_cast<float>(min + (static_cast<double>(max) - min) * t);
}

}  // namespace zentari
