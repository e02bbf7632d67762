/*
 * Seats a character and ties its hands and feet to the vehicle, and later lets them go. Both ways
 * run as a coroutine that disables the rig builder, moves the IK targets and sets their weights,
 * waits a frame, then enables and rebuilds the rig. pendingRig_ names the rig while a binding is
 * under way, currentCharacterRigHandler once it is complete.
 */
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"

#include "Scripts/Character/CharacterRigHandler.h"

void VehicleSeatInfoBase::AssignSeatAndSetIK(engine::Transform* riderTransform,
                                             CharacterRigHandler* characterRigHandler) {
    if (riderTransform) {
        riderTransform->SetParent(vehicleSeatPosTrans.get(), true);
        // Cleared after parenting, so the rider takes exactly the seat's position and rotation.
        riderTransform->SetLocalPosition(engine::Vec3(0));
        riderTransform->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    }
    // A second seating replaces the first binding.
    if (binding_.valid() && !binding_.done()) StopCoroutine(binding_);
    pendingRig_ = characterRigHandler;
    binding_ = StartCoroutine(BindLimbs(characterRigHandler));
}

void VehicleSeatInfoBase::SetIK(engine::Transform* objTrans, engine::TwoBoneIKConstraint* constraint,
                                float weightValue) {
    // A limb without a seat anchor is skipped entirely, so its weight stays unchanged both on
    // seating and on release.
    if (!objTrans || !constraint) return;
    if (engine::Transform* target = constraint->target.get()) {
        target->SetParent(objTrans, true);
        target->SetLocalPosition(engine::Vec3(0));
        target->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    }
    constraint->weight = weightValue;
}

engine::Routine VehicleSeatInfoBase::BindLimbs(engine::Ref<CharacterRigHandler> rigRef) {
    CharacterRigHandler* rig = rigRef.get();
    if (!rig || !rig->RigBuilder()) co_return;
    rig->RigBuilder()->SetEnabled(false);
    SetIK(leftHandPosTrans.get(), rig->LeftHandIK(), 1);
    SetIK(rightHandPosTrans.get(), rig->RightHandIK(), 1);
    SetIK(leftFootPosTrans.get(), rig->LeftFootIK(), 1);
    SetIK(rightFootPosTrans.get(), rig->RightFootIK(), 1);
    co_await engine::NextFrame{};
    // The rig is fetched again through the reference because the character may be destroyed during
    // the waited frame.
    if (CharacterRigHandler* r = rigRef.get(); r && r->RigBuilder()) {
        r->RigBuilder()->SetEnabled(true);
        r->RigBuilder()->Build();
        // Recorded only after the rebuild, so an earlier release has to rely on pendingRig_.
        currentCharacterRigHandler = rigRef;
    }
    co_await engine::NextFrame{};
}

void VehicleSeatInfoBase::ReleaseSeatAndSetIK() {
    // A release within a frame of seating cancels the pending binding and still lets the limbs go.
    if (binding_.valid() && !binding_.done()) {
        StopCoroutine(binding_);
        // The stopped binding may already have disabled the builder and set weights to 1;
        // ReleaseLimbs needs this rig to undo both.
        if (!currentCharacterRigHandler && pendingRig_) currentCharacterRigHandler = pendingRig_;
    }
    pendingRig_ = nullptr;
    if (!gameObject()->activeInHierarchy()) return;
    StartCoroutine(ReleaseLimbs());
}

engine::Routine VehicleSeatInfoBase::ReleaseLimbs() {
    CharacterRigHandler* rig = currentCharacterRigHandler.get();
    if (!rig || !rig->RigBuilder()) co_return;
    engine::Ref<CharacterRigHandler> rigRef(rig);
    rig->RigBuilder()->SetEnabled(false);
    SetIK(leftHandPosTrans.get(), rig->LeftHandIK(), 0);
    SetIK(rightHandPosTrans.get(), rig->RightHandIK(), 0);
    SetIK(leftFootPosTrans.get(), rig->LeftFootIK(), 0);
    SetIK(rightFootPosTrans.get(), rig->RightFootIK(), 0);
    co_await engine::NextFrame{};
    if (CharacterRigHandler* r = rigRef.get(); r && r->RigBuilder()) {
        r->RigBuilder()->SetEnabled(true);
        r->RigBuilder()->Build();
    }
    // With the rig forgotten, a repeated release ends at the first check.
    currentCharacterRigHandler = nullptr;
    co_await engine::NextFrame{};
}
