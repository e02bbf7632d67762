/*
 * Extends the shared ground vehicle with a timed wheelie, a tilt curve and a balance step, and
 * overrides its steering, ignition, entry, exit and camera hooks. The inherited wheel loop calls
 * UpdateSingleWheel for each registered wheel, whether the bike is driven or parked, so that
 * override must not assume a rider.
 */
#pragma once
// The motorbike: upright only through a balance torque, leaning into turns by speed, a limited
// wheelie, a handlebar carrying the front wheel, its own HUD group and first/third-person views.
#include "Scripts/Vehicle/GroundVehicle.h"
#include "engine/core/curve.h"

class BikeController : public GroundVehicle {
public:
    engine::Ref<engine::Transform> helperFrontWheelTrans;
    engine::FloatCurve tiltCurveAngle;
    float maxTiltAngle = 45;
    float maxWheelieAngle = 20;
    float wheelieDuration = 2;
    float speedForTurning = 0;
    bool startWheelie = false;
    float currentWheelieTime = 0;
    float angleLeftRight = 0;

    // The comparison is strict: with the default duration of 2, a currentWheelieTime of 1.9 still
    // allows the wheelie and 2.0 does not. A duration of 0 therefore rules wheelies out as long as
    // the time is not negative.
    bool WheelieAvailable() const { return currentWheelieTime < wheelieDuration; }

    void UpdateBehaviour() override;
    void HandleSteering() override;
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingInsideVehicleComplete, bool skipTransition) override;
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExitingVehicle,
                        std::function<void()> exitingVehicleCompelted, bool skipTransition) override;
    void TakeVehicleControls(MyCharacterController* controller, CharacterRigHandler* rig) override;
    void ReleaseVehicleControls() override;
    void SetForFirstPerson() override;
    void SetForThirdPerson() override;
    engine::Routine StartIgnition() override;
    engine::Routine StopIgnition() override;
    bool AddRequiredComponentsAndSetReferences() override;
    void UpdateSingleWheel(WheelData& wheelData) override;

    void OnWheelie(const engine::CallbackContext& context);
    void OnCheckNewOrder(bool isInHand);

private:
    void Balance();
    engine::Subscription wheelieSub_;
    engine::Subscription orderSub_;
    bool wheelieSubscribed_ = false;
    bool orderSubscribed_ = false;
};
