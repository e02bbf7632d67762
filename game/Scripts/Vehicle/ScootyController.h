#pragma once
// The two light wheeled vehicles. The rider hops on and off them with short jumps instead of
// sitting down at once, and the camera that follows the courier on foot keeps following him. The
// scooter adds a steered handle and a torque that keeps it upright; the hoverboard adds nothing to
// the wheeled vehicle's driving.
#include "Scripts/Vehicle/GroundVehicle.h"

// The hop on and off shared by the scooter and the hoverboard.
struct LightVehicleHop {
    static void Enter(VehicleBase& vehicle, engine::Transform* playerTrans, std::function<void()> onStart,
                      std::function<void()> onSeated, bool skipTransition);
    static void Exit(VehicleBase& vehicle, engine::Transform* playerTrans, std::function<void()> onStart,
                     std::function<void()> onExited);
};

class ScootyController : public GroundVehicle {
public:
    float balanceStrength = 100;
    float tempSteerAngle = 0;

    void StabilizeBalance();
    void UpdateBehaviour() override;
    void HandleSteering() override;
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingInsideVehicleComplete, bool skipTransition) override {
        LightVehicleHop::Enter(*this, playerTrans, std::move(onStartEnteringVehicle),
                               std::move(onSittingInsideVehicleComplete), skipTransition);
    }
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExitingVehicle,
                        std::function<void()> exitingVehicleCompelted, bool) override {
        LightVehicleHop::Exit(*this, playerTrans, std::move(startExitingVehicle), std::move(exitingVehicleCompelted));
    }
    bool AddRequiredComponentsAndSetReferences() override;
};

class HoverboardController : public GroundVehicle {
public:
    void EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStartEnteringVehicle,
                         std::function<void()> onSittingInsideVehicleComplete, bool skipTransition) override {
        LightVehicleHop::Enter(*this, playerTrans, std::move(onStartEnteringVehicle),
                               std::move(onSittingInsideVehicleComplete), skipTransition);
    }
    void ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExitingVehicle,
                        std::function<void()> exitingVehicleCompelted, bool) override {
        LightVehicleHop::Exit(*this, playerTrans, std::move(startExitingVehicle), std::move(exitingVehicleCompelted));
    }
    bool AddRequiredComponentsAndSetReferences() override;
};
