#pragma once
// Brakes and drift: the brake input holds every wheel with the model's brake force, as does the
// engine's tyre lock; while either holds the back wheels lose sideways grip so the vehicle slides,
// and the brake lights show. Sideways slip draws tyre trails, puffs smoke and drives the screech.
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "engine/core/event.h"

class GroundVehicle;
class VehicleSoundHandler;

class VehicleDriftHandler : public GroundVehicleModuleBase {
public:
    float targetSideWaysFrictionStiffness = 0.5f;
    float targetSideWaysFrictionStiffnessTransitionValue = 100;
    float defaulSideWaysFrictionStiffnessTransitionValue = 10;
    float slipDetectOffset = 0.4f;
    bool isTyreLocked = false;
    engine::Ref<GroundVehicle> groundVehicle;
    engine::Ref<VehicleSoundHandler> vehicleSoundHandler;
    float defaultSideWaysFrictionStiffness = 0;

    bool IsBraking() const;
    void SetBrakes(bool value);
    void SetTyreLocked(bool value) { isTyreLocked = value; }

    void UpdateReferences() override;
    engine::Routine Initialize() override;
    void SetForDrive(bool value) override;
    void OnBreakesApplied(const engine::CallbackContext& context);
    void ApplyBrakes();
    void HandleDrift();
    void UpdateBrakeLights();
    engine::Routine DetectSlip();
    // One pass of the slip detection; returns whether any grounded wheel slipped.
    bool DetectSlipPass();

    void Awake() override { vehicleModuleType = VehicleModuleType::DriftHandler; }
    void FixedUpdate() override;

    // The mean sideways slip of the last pass, for tests.
    float lastMeanSlip = 0;

private:
    engine::Routine BaseInit() { return GroundVehicleModuleBase::Initialize(); }
    void SetTrails(bool active);
    engine::Subscription brakeSub_;
    bool subscribed_ = false;
    engine::RoutineHandle slipLoop_;
};
