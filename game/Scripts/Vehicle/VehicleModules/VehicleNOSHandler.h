#pragma once
// Nitro: while its input is held the vehicle is pushed along its motion and a small tank burns;
// released, the tank refills faster the faster the vehicle goes. Flames and the nitro sound follow.
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "engine/core/event.h"

class VehicleSoundHandler;

class VehicleNOSHandler : public GroundVehicleModuleBase {
public:
    engine::Ref<engine::GameObject> nosParticlesObj;
    float nosForce = 50;
    float maxNOSFuel = 1;
    float nosBurnRate = 0.2f;
    float fuelRefillRate = 0.1f;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<VehicleBase> vehicleBase;
    float currentNosValue = 0;
    engine::Ref<VehicleSoundHandler> vehicleSoundHandler;
    bool isNOSOn = false;

    static constexpr float kEmptyTank = -0.1f;

    bool IsNosAvailable() const { return currentNosValue > 0; }
    float CurrentSpeed() const;
    VehicleSoundHandler* GetVehicleSoundHandler() const { return vehicleSoundHandler.get(); }

    void UpdateReferences() override;
    engine::Routine Initialize() override;
    void SetForDrive(bool value) override;
    void OnNOS(const engine::CallbackContext& context);
    engine::Routine UpdateNOS();
    // One pass of the nitro loop; returns whether the boost is on.
    bool UpdateNOSPass();

    void Awake() override { vehicleModuleType = VehicleModuleType::NOSHandler; }

private:
    engine::Routine BaseInit() { return GroundVehicleModuleBase::Initialize(); }
    void SetBoost(bool on);
    engine::Subscription nosSub_;
    bool subscribed_ = false;
    bool boosting_ = false;
    engine::RoutineHandle loop_;
};
