#pragma once
// The physics world of the current runtime, and project-wide settings and queries against it.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/physics/layers.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
struct WorldImpl;
}  // namespace physics_detail

enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

struct DebugLine {
    Vec3 a{0};
    Vec3 b{0};
    Color color;
};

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
    // Whether a collider whose object carries one of the tags touches the sphere. Only tagged
    // colliders are looked at, so the cost does not grow with untagged ones around.
    static bool CheckSphereForTags(const Vec3& center, float radius, std::span<const std::string_view> tags,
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
