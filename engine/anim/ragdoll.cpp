/*
 * Describes the humanoid as jointed body parts, builds those through a RagdollBuilder and switches
 * them between animation and physics. Build goes through the layout in order, so a parent part
 * must come before its children. It leaves the bodies kinematic and without collisions, and
 * SetPhysical later flips the animator and all bodies together.
 */
#include "engine/anim/ragdoll.h"

#include "engine/anim/animator.h"

namespace engine {

std::vector<RagdollPartDesc> HumanoidRagdollLayout(float totalMass) {
    using B = HumanBone;
    using J = RagdollJointKind;
    // Shares of the body mass, roughly as people are built.
    std::vector<RagdollPartDesc> l = {
        {B::Hips, -1, B::Spine, 0.16f, 0.14f, J::None},
        {B::Chest, 0, B::Head, 0.30f, 0.15f, J::ConeTwist, {1, 0, 0}, 0, 0, 25, 15},
        {B::Head, 1, B::Head, 0.08f, 0.11f, J::ConeTwist, {1, 0, 0}, 0, 0, 40, 40},
        {B::LeftUpperArm, 1, B::LeftLowerArm, 0.03f, 0.05f, J::ConeTwist, {1, 0, 0}, 0, 0, 80, 40},
        {B::LeftLowerArm, 3, B::LeftHand, 0.03f, 0.045f, J::Hinge, {1, 0, 0}, -140, 0},
        {B::RightUpperArm, 1, B::RightLowerArm, 0.03f, 0.05f, J::ConeTwist, {1, 0, 0}, 0, 0, 80, 40},
        {B::RightLowerArm, 5, B::RightHand, 0.03f, 0.045f, J::Hinge, {1, 0, 0}, -140, 0},
        {B::LeftUpperLeg, 0, B::LeftLowerLeg, 0.10f, 0.08f, J::ConeTwist, {1, 0, 0}, 0, 0, 60, 20},
        {B::LeftLowerLeg, 7, B::LeftFoot, 0.07f, 0.06f, J::Hinge, {1, 0, 0}, 0, 140},
        {B::RightUpperLeg, 0, B::RightLowerLeg, 0.10f, 0.08f, J::ConeTwist, {1, 0, 0}, 0, 0, 60, 20},
        {B::RightLowerLeg, 9, B::RightFoot, 0.07f, 0.06f, J::Hinge, {1, 0, 0}, 0, 140},
    };
    for (auto& p : l) p.mass *= totalMass;
    return l;
}

int Ragdoll::Build(const HumanSkeleton& skeleton, RagdollBuilder& builder, const std::vector<RagdollPartDesc>& layout) {
    bodies_.clear();
    physical_ = false;
    // Indexed like the layout, with null for skipped parts, whereas bodies_ has no gaps. The raw
    // pointers stay valid when the unique_ptrs move.
    std::vector<RagdollBody*> made(layout.size(), nullptr);
    for (size_t i = 0; i < layout.size(); ++i) {
        const RagdollPartDesc& part = layout[i];
        Transform* bone = skeleton.bone(part.bone);
        if (!bone) continue;
        Transform* end = part.lengthTo == part.bone ? nullptr : skeleton.bone(part.lengthTo);
        auto body = builder.CreateBody(bone, end, part);
        if (!body) continue;
        body->SetKinematic(true);
        body->SetCollisionEnabled(false);
        made[i] = body.get();
        // A part whose parent was skipped stays unjoined rather than joined to the wrong body.
        if (part.parent >= 0 && part.parent < static_cast<int>(i) && made[part.parent] &&
            part.joint != RagdollJointKind::None)
            builder.CreateJoint(*body, *made[part.parent], bone, part);
        bodies_.push_back(std::move(body));
    }
    return bodyCount();
}

void Ragdoll::SetPhysical(bool physical, const Vec3& velocity) {
    if (physical == physical_) return;
    physical_ = physical;
    // The animator is switched off before the bodies turn dynamic, so the two don't both drive the
    // bones. A ragdoll without an animator still switches.
    if (Animator* a = animator.get()) a->SetEnabled(!physical);
    for (auto& b : bodies_) {
        b->SetKinematic(!physical);
        b->SetCollisionEnabled(physical);
        // Velocity is set after the body has become dynamic, and equally on each part so the limbs
        // start off together.
        if (physical) b->SetVelocity(velocity);
    }
}

}  // namespace engine
