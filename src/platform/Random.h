#pragma once
// Uniform random numbers from one seedable engine (the host's; seed it for reproducible runs).
#include <cstdint>
#include <random>

namespace zentari {

class Random {
public:
    explicit Random(uint64_t seed = 5489u) : engine_(seed) {}
    void Seed(uint64_t seed) { engine_.seed(seed); }

    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Integer in [minInclusive, maxInclusive].
    int RangeInclusive(int minInclusive, int maxInclusive);
    // Float in [min, max].
    float Range(float min, float max);
    float Value() { return Range(0.0f, 1.0f); }
    std::mt19937_64& Engine() { return engine_; }

    // A seed from the system's random source, for an engine no host seeds (tools without a host).
    static uint64_t SystemSeed();

private:
    std::mt19937_64 engine_;
};

}  // namespace zentari
