#pragma once
// Rigid-body physics on Bullet: bodies, colliders, layers, queries, contacts and triggers,
// a capsule character mover, our own wheel collider and joints for ragdolls.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

namespace engine {

class Rigidbody;
class Collider;
class WheelCollider;
class Joint;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct BodyState;
struct JointState;
struct WorldImpl;
}  // namespace physics_detail

// --- layers ---------------------------------------------------------------------------

constexpr int kLayerCount = 32;
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }

enum class ForceMode : uint8_t { Force, Impulse, Acceleration, VelocityChange };
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(const Vec3& p) const;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a component hears about a contact; everything is seen from the receiving side.
struct Collision {
    static constexpr int kMaxContacts = 4;
    Collider* collider = nullptr;      // the other collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    GameObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;
    Collider* thisCollider = nullptr;
    Vec3 relativeVelocity{0};  // other minus this, at the first contact
    Vec3 impulse{0};           // total impulse applied to this side during the step
    int contactCount = 0;
    std::array<ContactPoint, kMaxContacts> contacts{};
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

// --- colliders ------------------------------------------------------------------------

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool value);
    Vec3 center() const { return center_; }
    void SetCenter(const Vec3& c);
    // Per-collider overrides of the layer matrix: include adds layers, exclude removes them.
    LayerMask includeLayers() const { return includeLayers_; }
    LayerMask excludeLayers() const { return excludeLayers_; }
    void SetIncludeLayers(LayerMask m);
    void SetExcludeLayers(LayerMask m);
    float friction() const { return friction_; }
    float bounciness() const { return bounciness_; }
    void SetMaterial(float friction, float bounciness);

    // The body this collider moves with (itself a child collider of it), or none when static.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider; empty at the object's position when it is not in a world.
    Bounds bounds() const;
    // The nearest point on the collider (the point itself when inside); a mesh uses its bounds.
    Vec3 ClosestPoint(const Vec3& worldPoint) const;
    // True while it takes part in a physics world.
    bool inWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    physics_detail::ColliderState& state() const { return *state_; }

protected:
    Collider();
    void ShapeChanged();
    // The closest point on this shape, in the collider's local frame (scaled units).
    virtual Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const = 0;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::WorldImpl;
    std::unique_ptr<physics_detail::ColliderState> state_;
    Vec3 center_{0};
    bool isTrigger_ = false;
    LayerMask includeLayers_ = 0;
    LayerMask excludeLayers_ = 0;
    float friction_ = 0.6f;
    float bounciness_ = 0.0f;
};

class BoxCollider final : public Collider {
public:
    Vec3 size() const { return size_; }
    void SetSize(const Vec3& s);

protected:
    Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

// Axis 0 = X, 1 = Y, 2 = Z; height includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetRadius(float r);
    void SetHeight(float h);
    void SetDirection(int axis);

protected:
    Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// A static triangle mesh (never part of a moving body; it follows its object when moved).
class MeshCollider final : public Collider {
public:
    // Returns false (with one log line) for a degenerate mesh; the collider then stays out of the world.
    bool SetMesh(std::shared_ptr<const MeshData> mesh);
    bool SetMesh(std::span<const Vec3> vertices, std::span<const uint32_t> indices);
    size_t triangleCount() const { return indices_.size() / 3; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

protected:
    Vec3 ClosestPointLocal(const Vec3& p, const Vec3& scale) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

// --- rigid bodies -----------------------------------------------------------------------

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

// --- character mover --------------------------------------------------------------------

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

// --- wheel collider ---------------------------------------------------------------------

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

// --- joints -----------------------------------------------------------------------------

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

// --- debug draw ---------------------------------------------------------------------------

struct DebugLine {
    Vec3 a{0};
    Vec3 b{0};
    Color color;
};

// --- the world ----------------------------------------------------------------------------

// The physics world of an engine; the engine makes it with its runtime, before any object.
class PhysicsWorld final : public System {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    // The current engine's world.
    static PhysicsWorld* Current();

    void Run(Stage stage, float dt) override;
    // Simulation, then contacts and triggers.
    void PhysicsStep(float dt);
    void OnComponentDestroyed(Component* c) override;

    // Pieces of the step, for benchmarks.
    void StepWheels(float dt);
    int collisionObjectCount() const;

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
    Runtime* runtime_;
};

// Project-wide settings and queries against the current world.
class Physics {
public:
    static constexpr float kInfinity = 10000.0f;  // "unlimited" distance for queries
    static constexpr LayerMask kDefaultRaycastLayers = ~LayerBit(2);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    static const std::string& LayerToName(int layer);
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static void SetLayerName(int layer, std::string name);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static LayerMask GetLayerCollisionMask(int layer);
    // Back to every layer colliding with every other and the default names.
    static void ResetLayers();

    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        LayerMask mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool CheckSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Fill the caller's buffer; returns how many were written (never more than its size).
    static int OverlapSphere(const Vec3& center, float radius, std::span<Collider*> results,
                             LayerMask mask = kAllLayers,
                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static int OverlapBox(const Vec3& center, const Vec3& halfExtents, std::span<Collider*> results,
                          const Quat& orientation = Quat(1, 0, 0, 0), LayerMask mask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Collider outlines for the renderer; the list is empty while debug draw is off.
    static void SetDebugDraw(bool on);
    static bool debugDraw();
    static const std::vector<DebugLine>& DebugLines();
};

}  // namespace engine
