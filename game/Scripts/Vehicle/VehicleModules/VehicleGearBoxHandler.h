#pragma once
// The engine: force by speed, motor torque on the back wheels, the reverse factor, the tyre lock
// when the throttle opposes the motion, the speed cap, fuel burn, the gauge and the refill.
#include <vector>

#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "engine/core/curve.h"

class GroundVehicle;
class VehicleDriftHandler;
struct WheelData;
enum class WheelPos;

class VehicleGearBoxHandler : public GroundVehicleModuleBase {
public:
    engine::FloatCurve speedCurve;
    float startIgnitionDelay = 1;
    bool useFuel = true;
    float totalFuelValue = 1000;
    engine::Ref<GroundVehicle> groundVehicleBase;
    float currentMotorForce = 0;
    bool isEngineOn = false;
    float currentFuelValue = 0;
    engine::Ref<VehicleDriftHandler> vehicleDriftHandler;

    float VerticalInput() const;
    float CurrentSpeed() const;
    bool IsEngineOn() const { return isEngineOn; }
    float CurrentMotorForce() const { return currentMotorForce; }
    bool HasFuel() const { return currentFuelValue > 0; }
    VehicleInfoSO* GetVehicleInfoSO() const;
    const std::vector<WheelData*>& WheelsOf(WheelPos side) const;

    void UpdateReferences() override;
    engine::Routine Initialize() override;
    void SetForDrive(bool value) override;
    engine::Routine StartEngineCoroutine();
    void UpdateEnginePower(float motorForce);
    void UpdateFuel(float motorForce);
    void RefillFuel();
    // The torque written to the back wheels in the last step, for tests.
    float lastTorque = 0;

    void Awake() override { vehicleModuleType = VehicleModuleType::GearBox; }
    void FixedUpdate() override;

private:
    engine::Routine BaseInit() { return GroundVehicleModuleBase::Initialize(); }
};
