/*
 * Stores keys in time order, re-sorting after each change, so that Evaluate can binary-search for
 * the two keys around a time and interpolate between them.
 */
#pragma once
// Keyed float curve: linear between keys, flat outside them.
#include <algorithm>
#include <initializer_list>
#include <vector>

namespace engine {

struct CurveKey {
    float time;
    float value;
};

class FloatCurve {
public:
    FloatCurve() = default;
    FloatCurve(std::initializer_list<CurveKey> keys) : keys_(keys) { Sort(); }
    void AddKey(float time, float value) {
        keys_.push_back({time, value});
        Sort();
    }
    float Evaluate(float t) const {
        if (keys_.empty()) return 0.0f;
        if (t <= keys_.front().time) return keys_.front().value;
        if (t >= keys_.back().time) return keys_.back().value;
        auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                   [](float v, const CurveKey& k) { return v < k.time; });
        // A t strictly between the first and last keys has a neighbour on each side. With keys (0,
        // 0) and (2, 10), t = 0.5 gives 0 + 10 * 0.5 / 2 = 2.5.
        const CurveKey& b = *it;
        const CurveKey& a = *(it - 1);
        const float span = b.time - a.time;
        return span <= 0 ? b.value : a.value + (b.value - a.value) * (t - a.time) / span;
    }
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    void Sort() {
        // Stable, so keys with equal times keep the order they were added; such a pair makes a
        // step.
        std::stable_sort(keys_.begin(), keys_.end(),
                         [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    }
    std::vector<CurveKey> keys_;
};

}  // namespace engine
