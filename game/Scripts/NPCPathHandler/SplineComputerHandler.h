#pragma once
// One pavement spline with its lane spacing and the walkers' step along it.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/nav/spline.h"

struct SplineSample {
    engine::Vec3 position{0};
    engine::Quat rotation{1, 0, 0, 0};  // looks along the spline
    double percent = 0;
};

class SplineComputerHandler : public engine::Component {
public:
    engine::Spline splineComputer;
    float pathWith = 1;
    float pathInterval = 0.05f;

    SplineSample Project(const engine::Vec3& pos) const;
    // The lane point at a fraction: half the lane spacing to the right of the walking direction.
    engine::Vec3 GetActualPathFromPercent(double percent, int dir) const;
    float UpdateCurrentPercentForNextPos(float percent, int dir) const;

    // Designer values brought into range.
    void Awake() override;
};
