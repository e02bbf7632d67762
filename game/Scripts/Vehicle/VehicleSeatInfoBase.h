#pragma once
// A vehicle's seat: parents the rider to the seat point and pins hands and feet to the vehicle's
// grips and pegs through the rider's limb rig; lets the limbs go on release.
#include "engine/anim/rig.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class CharacterRigHandler;

class VehicleSeatInfoBase : public engine::Component {
public:
    engine::Ref<engine::Transform> vehicleSeatPosTrans;
    engine::Ref<engine::Transform> leftHandPosTrans;
    engine::Ref<engine::Transform> rightHandPosTrans;
    engine::Ref<engine::Transform> leftFootPosTrans;
    engine::Ref<engine::Transform> rightFootPosTrans;
    engine::Ref<CharacterRigHandler> currentCharacterRigHandler;

    engine::Transform* VehicleSeatPosTrans() const { return vehicleSeatPosTrans.get(); }
    engine::Transform* LeftHandPosTrans() const { return leftHandPosTrans.get(); }
    engine::Transform* RightHandPosTrans() const { return rightHandPosTrans.get(); }
    engine::Transform* LeftFootPosTrans() const { return leftFootPosTrans.get(); }
    engine::Transform* RightFootPosTrans() const { return rightFootPosTrans.get(); }

    virtual void AssignSeatAndSetIK(engine::Transform* riderTransform, CharacterRigHandler* characterRigHandler);
    virtual void ReleaseSeatAndSetIK();
    static void SetIK(engine::Transform* objTrans, engine::TwoBoneIKConstraint* constraint, float weightValue);

protected:
    engine::Routine BindLimbs(engine::Ref<CharacterRigHandler> rig);
    engine::Routine ReleaseLimbs();
    // The rig whose binding has started, so a release in the same frame still finds it.
    engine::Ref<CharacterRigHandler> pendingRig_;
    engine::RoutineHandle binding_;
};

// The driver's seat placed on the vehicles; behaves exactly like the base.
class VehicleDrivingSeatInfo : public VehicleSeatInfoBase {
public:
    void AssignSeatAndSetIK(engine::Transform* riderTransform, CharacterRigHandler* characterRigHandler) override {
        VehicleSeatInfoBase::AssignSeatAndSetIK(riderTransform, characterRigHandler);
    }
    void ReleaseSeatAndSetIK() override { VehicleSeatInfoBase::ReleaseSeatAndSetIK(); }
};
