/*
 * Turns a position into a fraction along a pavement spline, and a fraction into a point on one of
 * its two lanes. Walkers keep the fraction themselves and pass it back in for each step.
 */
#include "Scripts/NPCPathHandler/SplineComputerHandler.h"

#include <algorithm>
#include <string>

#include "Scripts/MyCustomLogs.h"

void SplineComputerHandler::Awake() {
    // A step of zero or less would plan a new path every frame without moving on.
    if (!(pathInterval > 0.0f && pathInterval <= 1.0f)) {
        const float was = pathInterval;
        // NaN and infinity become 0.05, -0.2 becomes 0.001 and 3 becomes 1.
        pathInterval = std::clamp(std::isfinite(pathInterval) ? pathInterval : 0.05f, 0.001f, 1.0f);
        MyCustomLogs::LogWarning("SplineComputerHandler => pathInterval " + std::to_string(was) +
                                 " is out of range; using " + std::to_string(pathInterval));
    }
}

SplineSample SplineComputerHandler::Project(const engine::Vec3& pos) const {
    const engine::SplineProjection p = splineComputer.Project(pos);
    return {p.position, engine::math::LookRotation(p.direction), p.percent};
}

engine::Vec3 SplineComputerHandler::GetActualPathFromPercent(double percent, int dir) const {
    const double p = std::clamp(percent, 0.0, 1.0);
    const engine::Vec3 right = splineComputer.RotationAt(p) * engine::Vec3(1, 0, 0);
    // A dir of -1 flips the offset to the spline's other side, which keeps opposite walkers apart.
    return splineComputer.Evaluate(p) + right * (pathWith * 0.5f * static_cast<float>(dir));
}

// Overshoot is discarded on wrapping: 0.98 + 0.05 gives 0, not 0.03.
float SplineComputerHandler::UpdateCurrentPercentForNextPos(float percent, int dir) const {
    if (dir == 1) {
        percent += pathInterval;
        if (percent > 1) percent = 0;
    } else {
        percent -= pathInterval;
        if (percent < 0) percent = 1;
    }
    return std::clamp(percent, 0.0f, 1.0f);
}
