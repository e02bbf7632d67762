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
    // Where the last move came to rest on ground, and what it depended on: a move straight down
    // from there gives the same answer until something near moves or the static world changes.
    struct Rest {
        bool valid = false;
        Vec3 foot{0}, origin{0};  // the transform's and the capsule's
        float down = 0;
        uint64_t staticStamp = 0;
        float slopeLimit = 0, stepOffset = 0, skinWidth = 0;
        Vec3 center{0};
    };
    bool RestHolds(const Vec3& displacement) const;
    Rest rest_;
    bool grounded_ = false;
    uint8_t flags_ = 0;
    Vec3 velocity_{0};
    Vec3 groundNormal_{0, 1, 0};
};

}  // namespace engine
