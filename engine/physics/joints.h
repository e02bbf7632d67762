#pragma once
// Joints between bodies, for ragdolls.
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace physics_detail {
struct JointState;
struct WorldImpl;
}  // namespace physics_detail

// A joint between this object's body and connectedBody (or the world when none).
class Joint : public Component {
public:
    ~Joint() override;
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};        // in this object's local space
    Vec3 axis{1, 0, 0};    // in this object's local space
    bool enableCollision = false;
    bool enableProjection = false;  // kept for content; Bullet joints need no projection
    // Call after changing the fields above while enabled.
    void Rebuild();
    bool built() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    physics_detail::JointState& state() const { return *state_; }

protected:
    Joint();

private:
    friend struct physics_detail::WorldImpl;
    std::unique_ptr<physics_detail::JointState> state_;
};

class HingeJoint final : public Joint {
public:
    bool useLimits = false;
    float minAngle = -45.0f;  // degrees
    float maxAngle = 45.0f;
};

class ConeTwistJoint final : public Joint {
public:
    float swingSpan1 = 45.0f;  // degrees
    float swingSpan2 = 45.0f;
    float twistSpan = 20.0f;
    Vec3 swingAxis{0, 1, 0};  // local; the twist runs along axis
};

}  // namespace engine
