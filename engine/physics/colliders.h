#pragma once
// Colliders: the shapes a physics world collides, as triggers or solid.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/visual.h"
#include "engine/physics/layers.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    bool Contains(const Vec3& p) const;
};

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

}  // namespace engine
