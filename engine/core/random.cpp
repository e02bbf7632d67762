/*
 * Serves integer and float draws from one shared generator, with an optional function that takes
 * over the integer draws.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
struct RandomState {
    // The fixed seed makes runs repeat the same sequence until Seed is called.
    std::mt19937_64 gen{0xC0FFEEu};
    std::function<int(int, int)> inject;
};
RandomState& S() {
    static RandomState s;
    return s;
}
}  // namespace

void Random::Seed(uint64_t seed) { S().gen.seed(seed); }
std::mt19937_64& Random::engine() { return S().gen; }
void Random::Inject(std::function<int(int, int)> f) { S().inject = std::move(f); }

int Random::RangeInclusive(int lo, int hi) {
    if (hi < lo) return lo;
    if (S().inject) return S().inject(lo, hi);
    return std::uniform_int_distribution<int>(lo, hi)(S().gen);
}

int Random::Range(int lo, int hiExclusive) {
    if (hiExclusive <= lo) return lo;
    // The guard above ensures hiExclusive exceeds lo, so subtracting 1 can't overflow; Range(3, 5)
    // gives 3 or 4.
    return RangeInclusive(lo, hiExclusive - 1);
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return lo + (hi - lo) * Value();
}

float Random::Value() {
    return static_cast<float>(std::uniform_real_distribution<double>(0.0, 1.0)(S().gen));
}

}  // namespace engine
