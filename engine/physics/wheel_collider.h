#pragma once
// Our own ray-cast wheel collider, with its friction curves and suspension spring.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/rigidbody.h"

namespace engine {

class Collider;
namespace physics_detail {
struct WorldImpl;
}  // namespace physics_detail

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;
    // The curve itself: rises linearly to the extremum, then falls to the asymptote and stays.
    float Evaluate(float slip) const;
    // The grip the solver may use: the extremum while below it (static grip), the curve beyond.
    float Grip(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;  // N/m
    float damper = 4500.0f;   // N·s/m
    float targetPosition = 0.5f;  // rest point along the travel: 0 compressed, 1 extended
};

struct WheelHit {
    Vec3 point{0};
    Vec3 normal{0};
    Vec3 forwardDir{0};
    Vec3 sidewaysDir{0};
    float force = 0;         // suspension load, N
    float forwardSlip = 0;   // positive when the ground runs faster than the tyre (braking)
    float sidewaysSlip = 0;  // positive when the contact slides to the wheel's right
    Collider* collider = nullptr;
};

// A ray-cast wheel on the nearest body above it. Motor and brake torque persist until rewritten.
class WheelCollider final : public Component {
public:
    float radius = 0.5f;
    float mass = 20.0f;
    float suspensionDistance = 0.3f;
    float wheelDampingRate = 0.25f;
    float forceAppPointDistance = 0.0f;
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float steerAngle = 0;   // degrees about the node's up, positive turns right
    float motorTorque = 0;  // N·m
    float brakeTorque = 0;  // N·m

    bool isGrounded() const { return grounded_; }
    float rpm() const;
    float angularVelocity() const { return omega_; }  // rad/s about the axle
    // Centre after suspension; rotation = node, then steer, then spin.
    void GetWorldPose(Vec3& pos, Quat& rot) const;
    bool GetGroundHit(WheelHit& hit) const;
    Rigidbody* attachedRigidbody() const { return body_.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend struct physics_detail::WorldImpl;
    Ref<Rigidbody> body_;
    bool registered_ = false;
    bool grounded_ = false;
    float omega_ = 0;
    float spin_ = 0;  // degrees
    float extension_ = 0;
    WheelHit hit_;
};

}  // namespace engine
