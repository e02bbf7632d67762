#pragma once
// The ragdoll's bodies and joints made with the physics layer: a body and a capsule (or sphere)
// collider on each bone, hinge or cone-twist joints to the parent part.
#include "engine/anim/ragdoll.h"

namespace engine {

class Rigidbody;
class Collider;

class PhysicsRagdollBuilder : public RagdollBuilder {
public:
    int layer = -1;  // physics layer of the limb objects; -1 keeps theirs
    std::unique_ptr<RagdollBody> CreateBody(Transform* bone, Transform* end, const RagdollPartDesc& part) override;
    void CreateJoint(RagdollBody& body, RagdollBody& parent, Transform* bone, const RagdollPartDesc& part) override;
};

// One limb: the bone's body and collider.
class PhysicsRagdollBody : public RagdollBody {
public:
    PhysicsRagdollBody(Rigidbody* body, Collider* collider);
    Rigidbody* rigidbody() const;
    Collider* collider() const;
    void SetKinematic(bool kinematic) override;
    void SetCollisionEnabled(bool on) override;
    void SetVelocity(const Vec3& linear) override;

private:
    Ref<Rigidbody> body_;
    Ref<Collider> collider_;
};

}  // namespace engine
