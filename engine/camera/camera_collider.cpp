/*
 * Limits how far a camera stands from its point in view by casting a sphere along the line between
 * them, remembering the last distance so that it shortens at once and lengthens gradually.
 */
#include "engine/camera/camera_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

Vec3 CameraCollider::Resolve(const Vec3& inView, const Vec3& wanted, float dt) {
    const Vec3 line = wanted - inView;
    const float want = glm::length(line);
    if (!(want > 1e-4f) || !math::IsFinite(line)) {
        distance_ = want;
        pulledIn_ = false;
        return wanted;
    }
    const Vec3 dir = line / want;
    float allowed = want;
    // The inner min keeps the clamp's bounds in order when want is shorter than minimumDistance.
    if (CameraObstacles* obstacles = Runtime::CurrentSystem<CameraObstacles>())
        if (const auto hit = obstacles->SphereCast(inView, radius, dir, want, collideAgainst))
            allowed = std::clamp(*hit, std::min(minimumDistance, want), want);
    if (distance_ < 0 || allowed <= distance_) {
        distance_ = allowed;  // in at once: a wall never fills the view, not even for a frame
    } else if (std::isfinite(dt) && dt > 0 && easeOutTime > 0) {
        // Independent of frame rate: after easeOutTime seconds about 63% of a fixed gap is closed.
        distance_ += (allowed - distance_) * (1.0f - std::exp(-dt / easeOutTime));
        if (allowed - distance_ < 0.01f) distance_ = allowed;  // the last centimetre at once
    } else {
        distance_ = allowed;
    }
    pulledIn_ = distance_ < want - 1e-3f;
    return inView + dir * distance_;
}

}  // namespace engine
