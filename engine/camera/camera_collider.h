#pragma once
// Keeps a rig's camera out of solid geometry, as any free-look rig must: each update a sphere is cast
// from the point the rig keeps in view towards where the rig wants the camera. On a hit the camera
// is pulled in along that line at once, to just before the hit; once the way is clear it eases back
// out to the wanted distance.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// What stands in a camera's way. The camera layer knows no physics: the engine provides the answer
// (Runtime::Provide<CameraObstacles>) from its physics world.
class CameraObstacles {
public:
    virtual ~CameraObstacles() = default;
    // How far along dir (unit length) a sphere of radius from origin first touches something solid on
    // a layer in layerMask, within maxDistance; none when the way is clear. Triggers never count.
    virtual std::optional<float> SphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                                            uint32_t layerMask) = 0;
};

class CameraCollider : public Component {
public:
    uint32_t collideAgainst = 0xFFFFFFFFu;  // layer mask; every layer unless the rig says otherwise
    float radius = 0.3f;           // the camera's clearance from any surface
    float minimumDistance = 0.2f;  // never closer to the point in view than this
    float easeOutTime = 0.35f;     // time constant of the way back out, seconds

    // Where the camera may stand: wanted, or nearer to inView when something solid is in between.
    // With no obstacles provided the camera stands where it is wanted.
    Vec3 Resolve(const Vec3& inView, const Vec3& wanted, float dt);
    // Distance from the point in view after the last Resolve.
    float distance() const { return distance_; }
    bool pulledIn() const { return pulledIn_; }

private:
    float distance_ = -1;  // < 0: not yet placed
    bool pulledIn_ = false;
};

}  // namespace engine
