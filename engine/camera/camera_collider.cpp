#include "engine/camera/camera_collider.h"

#include <algorithm>
#include <cmath>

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
    RaycastHit hit;
    if (Physics::SphereCast(inView, radius, dir, hit, want, collideAgainst, QueryTriggerInteraction::Ignore))
        allowed = std::clamp(hit.distance, std::min(minimumDistance, want), want);
    if (distance_ < 0 || allowed <= distance_) {
        distance_ = allowed;  // in at once: a wall never fills the view, not even for a frame
    } else if (std::isfinite(dt) && dt > 0 && easeOutTime > 0) {
        distance_ += (allowed - distance_) * (1.0f - std::exp(-dt / easeOutTime));
        if (allowed - distance_ < 0.01f) distance_ = allowed;  // the last centimetre at once
    } else {
        distance_ = allowed;
    }
    pulledIn_ = distance_ < want - 1e-3f;
    return inView + dir * distance_;
}

}  // namespace engine
