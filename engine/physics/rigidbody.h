#pragma once
// A rigid body: the colliders on its object and below move with it.
#include <cstdint>
#include <memory>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode : uint8_t { Force, Impulse, Acceleration, VelocityChange };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const;
    void SetMass(float m);  // rejects zero, negative and non-finite
    Vec3 velocity() const;  // world space, zero while kinematic
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world space
    void SetAngularVelocity(const Vec3& w);
    bool isKinematic() const;
    void SetKinematic(bool value);
    bool useGravity() const;
    void SetUseGravity(bool value);
    float drag() const;
    float angularDrag() const;
    void SetDrag(float d);
    void SetAngularDrag(float d);
    bool freezeRotation() const;
    void SetFreezeRotation(bool value);
    bool continuousCollision() const;
    void SetContinuousCollision(bool value);

    // Local centre of mass; moving it does not move the object.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();  // back to the automatic centre of the colliders
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The object's pose as the body sees it.
    Vec3 position() const;
    Quat rotation() const;
    // Moves a kinematic body (with a velocity other bodies feel) or teleports a dynamic one.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    physics_detail::BodyState& state() const { return *state_; }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    std::unique_ptr<physics_detail::BodyState> state_;
};

}  // namespace engine
