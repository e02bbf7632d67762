#pragma once
// One seedable random source for the whole game; tests inject their own seed or sequence.
#include <cstdint>
#include <functional>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integer in [minInclusive, maxInclusive].
    static int RangeInclusive(int minInclusive, int maxInclusive);
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    static float Range(float min, float max);
    static float Value();  // [0, 1]
    // Tests may replace the generator for integer draws: f(min, maxInclusive).
    static void Inject(std::function<int(int, int)> intSource);
    static std::mt19937_64& engine();
};

}  // namespace engine
