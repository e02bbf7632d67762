#pragma once
// Rectangles and the anchor maths of UI layout. UI coordinates: origin bottom-left, y up.
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct Rect {
    Vec2 min{0, 0};
    Vec2 size{0, 0};
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    bool empty() const { return !(size.x > 0) || !(size.y > 0); }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
    bool operator==(const Rect&) const = default;
    static Rect MinMax(Vec2 a, Vec2 b) { return {glm::min(a, b), glm::abs(b - a)}; }
    static Rect Intersect(const Rect& a, const Rect& b) {
        Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
        return {lo, glm::max(hi - lo, Vec2(0))};
    }
};

// One element placed in its parent's local rect: where its pivot lands and its own size.
struct AnchorResult {
    Vec2 anchorBase;  // pivot position before anchoredPosition, in parent-local units
    Vec2 pivotPosition;
    Vec2 size;
    Rect localRect;  // relative to the pivot: min = -pivot * size
};

inline AnchorResult PlaceInParent(const Rect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                                  Vec2 anchoredPosition, Vec2 sizeDelta) {
    AnchorResult r;
    r.size = (anchorMax - anchorMin) * parent.size + sizeDelta;
    r.anchorBase = parent.min + (anchorMin + (anchorMax - anchorMin) * pivot) * parent.size;
    r.pivotPosition = r.anchorBase + anchoredPosition;
    r.localRect = {-pivot * r.size, r.size};
    return r;
}

// Scale of a canvas drawn on a screen: constant, or matched to a reference resolution
// (match 0 follows the width, 1 the height, between them a logarithmic blend).
inline float CanvasScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (!(reference.x > 0) || !(reference.y > 0) || !(screen.x > 0) || !(screen.y > 0)) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference.x), lh = std::log2(screen.y / reference.y);
    return std::exp2(lw + (lh - lw) * match);
}

}  // namespace engine
