#pragma once
// Brakes: the brake input holds every wheel with the model's brake force, as does the engine's tyre
// lock, and the brake lights show while either holds.
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "engine/core/event.h"

class GroundVehicle;

class VehicleDriftHandler : public GroundVehicleModuleBase {
public:
    engine::Ref<GroundVehicle> groundVehicle;
    bool isTyreLocked = false;

    void UpdateReferences() override;
    void SetForDrive(bool value) override;
    void OnBreakesApplied(const engine::CallbackContext& context);
    void ApplyBrakes();
    void UpdateBrakeLights();

    void Awake() override { vehicleModuleType = VehicleModuleType::DriftHandler; }
    void FixedUpdate() override;

private:
    engine::Subscription brakeSub_;
    bool subscribed_ = false;
};
