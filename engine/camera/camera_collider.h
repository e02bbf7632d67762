#pragma once
// Keeps a rig's camera out of solid geometry, as any free-look rig must: each update a sphere is cast
// from the point the rig keeps in view towards where the rig wants the camera. On a hit the camera
// is pulled in along that line at once, to just before the hit; once the way is clear it eases back
// out to the wanted distance.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

namespace engine {

class CameraCollider : public Component {
public:
    LayerMask collideAgainst = Physics::kDefaultRaycastLayers;
    float radius = 0.3f;         // the camera's clearance from any surface
    float minimumDistance = 0.2f;  // never closer to the point in view than this
    float easeOutTime = 0.35f;   // time constant of the way back out, seconds

    // Where the camera may stand: wanted, or nearer to inView when something solid is in between.
    Vec3 Resolve(const Vec3& inView, const Vec3& wanted, float dt);
    // Distance from the point in view after the last Resolve.
    float distance() const { return distance_; }
    bool pulledIn() const { return pulledIn_; }

private:
    float distance_ = -1;  // < 0: not yet placed
    bool pulledIn_ = false;
};

}  // namespace engine
