#pragma once
// A character's limb rig (hand and foot constraints, spine aim, the hand anchor for carried items)
// and the switch between the animated body and the physics ragdoll.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class CharacterRigHandler : public engine::Component {
public:
    engine::Ref<engine::Transform> itemHoldingHandPosTrans;
    engine::Ref<engine::RigBuilder> rigBuilder;
    engine::Ref<engine::TwoBoneIKConstraint> leftHandIK, rightHandIK, leftFootIK, rightFootIK;
    engine::Ref<engine::MultiAimConstraint> spineMultiAimConstraint;
    engine::Ref<engine::Transform> rigsParentTrans;
    engine::Ref<engine::Transform> parentTrans;
    engine::Ref<engine::Rigidbody> mainBodyRb;
    engine::Ref<engine::Collider> mainBodyCol;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::Collider>> bodyColliders;
    std::vector<engine::Ref<engine::Rigidbody>> bodyRbs;
    std::vector<engine::Ref<engine::Joint>> bodyjoints;
    bool initializeForRagDoll = false;
    bool isRagDoll = true;

    engine::Transform* ItemHoldingPosParentTrans() const { return itemHoldingHandPosTrans.get(); }
    engine::RigBuilder* RigBuilder() const { return rigBuilder.get(); }
    engine::TwoBoneIKConstraint* LeftHandIK() const { return leftHandIK.get(); }
    engine::TwoBoneIKConstraint* RightHandIK() const { return rightHandIK.get(); }
    engine::TwoBoneIKConstraint* LeftFootIK() const { return leftFootIK.get(); }
    engine::TwoBoneIKConstraint* RightFootIK() const { return rightFootIK.get(); }
    engine::MultiAimConstraint* SpineMultiAimConstraint() const { return spineMultiAimConstraint.get(); }

    void SetRagDoll(bool value);
    // Template preparation: gathers the limb colliders, bodies and joints under the root bone and
    // leaves the character animated.
    void StoreRagDollReferencesAndInitialize();

private:
    void AlignRootToFallenPose();
};
