#pragma once
// The two light wheeled vehicles. The rider hops on and off them with short jumps instead of
// sitting down at once, and the camera that follows the courier on foot keeps following him. The
// scooter adds a steered handle and a torque that keeps it upright; the hoverboard adds nothing to
// the wheeled vehicle's driving.
#include "Scripts/Vehicle/GroundVehicle.h"

// The light wheeled vehicles' shared part: the hop on and off.
class LightGroundVehicle : public GroundVehicle {
public:
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingInsideVehicleComplete, bool skipTransition) override;
    // Always the hop: skipTransition has no say.
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExitingVehicle,
                        std::function<void()> exitingVehicleCompelted, bool skipTransition) override;
};

class ScootyController : public LightGroundVehicle {
public:
    float balanceStrength = 100;
    float tempSteerAngle = 0;

    void StabilizeBalance();
    void UpdateBehaviour() override;
    void HandleSteering() override;
    bool AddRequiredComponentsAndSetReferences() override;
};

class HoverboardController : public LightGroundVehicle {
public:
    bool AddRequiredComponentsAndSetReferences() override;
};
