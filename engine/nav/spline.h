#pragma once
// Polyline spline with a cumulative length table: lanes that pedestrians and traffic follow.
#include <cstddef>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct SplineProjection {
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // unit tangent at the projected point
    double percent = 0;        // fraction of the whole length, in [0, 1]
    float distance = 0;        // from the queried point to position
    int segment = -1;          // index of the segment the point lies on
};

class Spline {
public:
    Spline() = default;
    // A closed spline also runs from the last point back to the first.
    Spline(std::vector<Vec3> points, bool closed);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    bool empty() const { return points_.empty(); }
    float length() const { return cumulative_.empty() ? 0.0f : cumulative_.back(); }
    int segmentCount() const { return cumulative_.empty() ? 0 : static_cast<int>(cumulative_.size()) - 1; }

    // Position at a fraction of the length; the fraction is clamped to [0, 1].
    Vec3 Evaluate(double percent) const;
    // Unit tangent at a fraction; +Z for a spline with no length.
    Vec3 DirectionAt(double percent) const;
    // Looks along the tangent with world up.
    Quat RotationAt(double percent) const;
    // The nearest point on the whole spline (the first segment wins a tie).
    SplineProjection Project(const Vec3& position) const;

    double PercentAtDistance(float distanceAlong) const;
    float DistanceAtPercent(double percent) const;

    bool operator==(const Spline&) const = default;

private:
    const Vec3& SegmentEnd(int segment) const;
    // Segment containing a distance along the spline and the distance into it.
    int Locate(float distanceAlong, float& into) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    // cumulative_[i] is the length up to the start of segment i; the last entry is the total.
    std::vector<float> cumulative_;
};

}  // namespace engine
