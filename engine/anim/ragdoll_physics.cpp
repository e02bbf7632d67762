/*
 * Turns ragdoll parts into physics components on the bone objects. CreateBody adds a rigidbody
 * with a capsule or sphere and wraps both in a PhysicsRagdollBody, through which the ragdoll later
 * switches them. CreateJoint then links a bone's body to its parent's, so both bodies must exist
 * first.
 */
#include "engine/anim/ragdoll_physics.h"

#include <cmath>

#include "engine/physics/physics.h"

namespace engine {

PhysicsRagdollBody::PhysicsRagdollBody(Rigidbody* body, Collider* collider) : body_(body), collider_(collider) {}
Rigidbody* PhysicsRagdollBody::rigidbody() const { return body_.get(); }
Collider* PhysicsRagdollBody::collider() const { return collider_.get(); }

// The setters skip a component that is no longer there.
void PhysicsRagdollBody::SetKinematic(bool kinematic) {
    if (Rigidbody* b = body_.get()) b->SetKinematic(kinematic);
}
void PhysicsRagdollBody::SetCollisionEnabled(bool on) {
    if (Collider* c = collider_.get()) c->SetEnabled(on);
}
void PhysicsRagdollBody::SetVelocity(const Vec3& linear) {
    if (Rigidbody* b = body_.get()) b->SetVelocity(linear);
}

std::unique_ptr<RagdollBody> PhysicsRagdollBuilder::CreateBody(Transform* bone, Transform* end,
                                                               const RagdollPartDesc& part) {
    GameObject* go = bone->gameObject();
    if (layer >= 0) go->SetLayer(layer);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    // A mass of zero or less is replaced by 1.
    rb->SetMass(part.mass > 0 ? part.mass : 1.0f);
    Collider* col = nullptr;
    // The end is taken in the bone's own frame, so the collider fits however the bone is turned.
    const Vec3 toEnd = end ? bone->InverseTransformPoint(end->position()) : Vec3(0);
    const float length = glm::length(toEnd);
    // Joints no further apart than the diameter get a sphere. The hips reach only 0.1 to the spine
    // with radius 0.14, while an upper arm of 0.28 with radius 0.05 gets a capsule.
    if (end && length > 2 * part.radius) {
        auto* cap = go->AddComponent<CapsuleCollider>();
        // The capsule lies along the bone's dominant axis, from the joint to the next one.
        const Vec3 a = glm::abs(toEnd);
        // 0, 1 and 2 stand for x, y and z, and ties go to the earlier axis. An arm's (0, -0.28, 0)
        // gives 1.
        cap->SetDirection(a.x >= a.y && a.x >= a.z ? 0 : (a.y >= a.z ? 1 : 2));
        cap->SetRadius(part.radius);
        cap->SetHeight(length);
        cap->SetCenter(toEnd * 0.5f);
        col = cap;
    } else {
        auto* sphere = go->AddComponent<SphereCollider>();
        sphere->SetRadius(part.radius);
        // With no end bone the sphere sits one radius up the bone's Y axis, touching its origin.
        sphere->SetCenter(end ? toEnd * 0.5f : Vec3(0, part.radius, 0));
        col = sphere;
    }
    return std::make_unique<PhysicsRagdollBody>(rb, col);
}

void PhysicsRagdollBuilder::CreateJoint(RagdollBody& body, RagdollBody& parent, Transform* bone,
                                        const RagdollPartDesc& part) {
    // The casts require both bodies to come from this builder.
    auto& child = static_cast<PhysicsRagdollBody&>(body);
    auto& up = static_cast<PhysicsRagdollBody&>(parent);
    GameObject* go = bone->gameObject();
    Joint* j = nullptr;
    if (part.joint == RagdollJointKind::Hinge) {
        auto* h = go->AddComponent<HingeJoint>();
        h->useLimits = true;
        h->minAngle = part.lowLimit;
        h->maxAngle = part.highLimit;
        j = h;
    } else {
        auto* c = go->AddComponent<ConeTwistJoint>();
        // The twist runs along the bone (towards its first child), the swings about the part's axis.
        c->swingAxis = part.axis;
        // Equal spans make the swing cone round.
        c->swingSpan1 = part.swingLimit;
        c->swingSpan2 = part.swingLimit;
        c->twistSpan = part.twistLimit;
        j = c;
    }
    j->connectedBody = up.rigidbody();
    j->anchor = Vec3(0);
    // Y is the fallback for a bone with no child, or one whose first child sits at its origin and
    // can't be normalised.
    Vec3 along(0, 1, 0);
    if (bone->childCount() > 0 && glm::length(bone->GetChild(0)->localPosition()) > 1e-4f)
        along = glm::normalize(bone->GetChild(0)->localPosition());
    j->axis = part.joint == RagdollJointKind::Hinge ? part.axis : along;
    j->enableProjection = true;
    // Rebuild comes last, once the bodies, axes and limits are all set.
    j->Rebuild();
    (void)child;
}

}  // namespace engine
