#pragma once
// The capsule character mover.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/physics/colliders.h"

namespace engine {

enum CollisionFlags : uint8_t { kCollisionNone = 0, kCollisionSides = 1, kCollisionAbove = 2, kCollisionBelow = 4 };

// A capsule that moves only when told, sliding along what it hits; it is a collider others see.
class CharacterController final : public CapsuleCollider {
public:
    CharacterController();
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.02f;
    float minMoveDistance = 0.0f;

    // Moves by a world displacement with collide-and-slide; does nothing while disabled.
    uint8_t Move(const Vec3& displacement);
    bool isGrounded() const { return grounded_; }
    uint8_t collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 groundNormal() const { return groundNormal_; }

private:
    bool grounded_ = false;
    uint8_t flags_ = 0;
    Vec3 velocity_{0};
    Vec3 groundNormal_{0, 1, 0};
};

}  // namespace engine
