#pragma once
// The wheeled vehicle shared by motorbike, car, scooter and hoverboard: the wheel table and its
// registry by axle, front-wheel steering, the wheel loop (graphics on colliders, the parked brake),
// the exhaust switched with the ignition and the hand-over from road traffic.
#include <string>
#include <vector>

#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/fx/particles.h"
#include "engine/physics/physics.h"

enum class WheelPos { Front = 0, Back = 1, Other = 2 };

struct WheelData {
    engine::Ref<engine::Transform> wheelTransform;
    engine::Ref<engine::Transform> wheelGraphics;
    WheelPos wheelPosition = WheelPos::Front;
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::Ref<engine::TrailRenderer> tyreTrailRenderer;
    engine::Ref<engine::ParticleSystem> tyreTyreSmoke;
    float wheelRadius = 0;
    float wheelCircumference = 0;
    float maxSuspension = 0;
    float raycastLength = 0;
};

struct WheelFriction {
    float stiffness = 2;
};

struct WheelSetting {
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.15f;
    float spring = 22500;
    float damper = 2250;
    float targetPosition = 0.38f;
    WheelFriction forwardWheelFriction;
    WheelFriction sidewayWheelFriction;
    void SetWheel(engine::WheelCollider* wheelCollider) const;
};

class GroundVehicle : public VehicleBase {
public:
    engine::Ref<engine::GameObject> exhaustParticleParentObj;
    float maxSuspension = 1;
    WheelSetting frontWheelSetting;
    WheelSetting backWheelSetting;
    bool isBraking = false;
    std::vector<WheelData> wheelDataList;
    // Axle lists in the order the axles first appear.
    std::vector<std::pair<WheelPos, std::vector<WheelData*>>> wheelDataDict;

    const std::vector<std::pair<WheelPos, std::vector<WheelData*>>>& WheelDataDict() const { return wheelDataDict; }
    bool IsBraking() const { return isBraking; }
    void SetIsBraking(bool value) { isBraking = value; }
    // The wheels of one axle; empty (logged once) when the vehicle has none there.
    const std::vector<WheelData*>& _WheelDataList(WheelPos side) const;
    void SetWheelColliders(bool state);
    void TakeVehicleFromTrafficSystem();
    engine::Routine RemoveVehicleFromTrafficSystem();
    engine::Routine UpdateWheelsCoroutine();
    virtual void UpdateSingleWheel(WheelData& wheelData);

    engine::Routine Initialize() override;
    void UpdateBehaviour() override;
    void HandleSteering() override;
    void PlayerTakingThisVehicle() override { TakeVehicleFromTrafficSystem(); }
    engine::Routine StartIgnition() override;
    engine::Routine StopIgnition() override;
    bool AddRequiredComponentsAndSetReferences() override;

    void Start() override;
    void OnEnable() override;

    int parkedBrakePasses = 0;  // passes of the wheel loop that held the vehicle, for tests

protected:
    engine::Routine GroundInitialize() { return GroundVehicle::Initialize(); }
    engine::Routine GroundStartIgnition() { return GroundVehicle::StartIgnition(); }
    engine::Routine GroundStopIgnition() { return GroundVehicle::StopIgnition(); }
    // The wheel steps of the preparation; false when "CarHolder" or "TyreTrails" is missing.
    bool PrepareWheels();
    void StartWheelLoop();
    engine::RoutineHandle wheelLoop_;

private:
    engine::Routine BaseInitialize() { return VehicleBase::Initialize(); }
    engine::Routine BaseStartIgnition() { return VehicleBase::StartIgnition(); }
    engine::Routine BaseStopIgnition() { return VehicleBase::StopIgnition(); }
};
