/*
 * Converts between a fraction of a polyline's length and the positions, tangents and projections
 * on it. The constructor fills the cumulative length table once; queries by fraction turn it into
 * a distance, find the segment through Locate and work within it, while Project scans the segments
 * and turns its hit back into a fraction. Splines without length are answered before Locate is
 * called, since Locate needs at least one segment.
 */
#include "engine/nav/spline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

Spline::Spline(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    if (points_.empty()) return;
    const int n = static_cast<int>(points_.size());
    // Three points make 2 segments when open and 3 when closed; a single point makes none and
    // leaves the table as {0}.
    const int segments = n < 2 ? 0 : (closed_ ? n : n - 1);
    cumulative_.reserve(segments + 1);
    cumulative_.push_back(0.0f);
    for (int i = 0; i < segments; ++i)
        cumulative_.push_back(cumulative_.back() + glm::length(SegmentEnd(i) - points_[i]));
}

const Vec3& Spline::SegmentEnd(int segment) const {
    // The index wraps to point 0 only for the closing segment of a closed spline.
    return points_[(segment + 1) % points_.size()];
}

int Spline::Locate(float distanceAlong, float& into) const {
    const int segments = segmentCount();
    // Skip zero-length segments at the far end so a point at the total length has a direction.
    auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distanceAlong);
    // With the table {0, 4, 10}, distance 4 gives segment 1 with 0 into it; distance 10 runs past
    // the last entry and is clamped back to segment 1, 6 into it.
    int seg = static_cast<int>(it - cumulative_.begin()) - 1;
    seg = std::clamp(seg, 0, segments - 1);
    while (seg > 0 && cumulative_[seg + 1] - cumulative_[seg] <= 0.0f) --seg;
    into = distanceAlong - cumulative_[seg];
    return seg;
}

float Spline::DistanceAtPercent(double percent) const {
    const double t = std::clamp(percent, 0.0, 1.0);
    return static_cast<float>(t * static_cast<double>(length()));
}

double Spline::PercentAtDistance(float distanceAlong) const {
    const float len = length();
    if (len <= 0.0f) return 0.0;
    return std::clamp(static_cast<double>(distanceAlong) / static_cast<double>(len), 0.0, 1.0);
}

Vec3 Spline::Evaluate(double percent) const {
    if (points_.empty()) return Vec3(0);
    if (segmentCount() == 0 || length() <= 0.0f) return points_.front();
    float into = 0;
    const int seg = Locate(DistanceAtPercent(percent), into);
    const float segLen = cumulative_[seg + 1] - cumulative_[seg];
    const float t = segLen > 0.0f ? std::clamp(into / segLen, 0.0f, 1.0f) : 0.0f;
    return points_[seg] + (SegmentEnd(seg) - points_[seg]) * t;
}

Vec3 Spline::DirectionAt(double percent) const {
    if (segmentCount() == 0 || length() <= 0.0f) return Vec3(0, 0, 1);
    float into = 0;
    int seg = Locate(DistanceAtPercent(percent), into);
    // A zero-length segment borrows the next one with length.
    for (int guard = 0; guard < segmentCount() && cumulative_[seg + 1] - cumulative_[seg] <= 0.0f; ++guard)
        seg = (seg + 1) % segmentCount();
    return glm::normalize(SegmentEnd(seg) - points_[seg]);
}

Quat Spline::RotationAt(double percent) const { return math::LookRotation(DirectionAt(percent)); }

SplineProjection Spline::Project(const Vec3& position) const {
    SplineProjection best;
    if (points_.empty()) return best;
    if (segmentCount() == 0 || length() <= 0.0f) {
        best.position = points_.front();
        best.distance = glm::length(position - best.position);
        best.segment = 0;
        return best;
    }
    float bestSq = std::numeric_limits<float>::infinity();
    for (int i = 0; i < segmentCount(); ++i) {
        const Vec3& a = points_[i];
        const Vec3 ab = SegmentEnd(i) - a;
        const float lenSq = glm::dot(ab, ab);
        // A zero-length segment has no direction and would divide by zero below.
        if (lenSq <= 0.0f) continue;
        const float t = std::clamp(glm::dot(position - a, ab) / lenSq, 0.0f, 1.0f);
        const Vec3 q = a + ab * t;
        const Vec3 d = position - q;
        const float dSq = glm::dot(d, d);
        if (dSq < bestSq) {
            bestSq = dSq;
            best.position = q;
            best.direction = ab / std::sqrt(lenSq);
            best.segment = i;
            // For a segment that starts at 4 and is 6 long, t = 0.5 gives distance 7, which is 0.7
            // of a total of 10.
            best.percent = PercentAtDistance(cumulative_[i] + std::sqrt(lenSq) * t);
        }
    }
    best.distance = std::sqrt(bestSq);
    return best;
}

}  // namespace engine
