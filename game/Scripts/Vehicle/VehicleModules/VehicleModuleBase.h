#pragma once
// The optional behaviours of a vehicle (engine and fuel, brakes, nitro, sound): found through the
// vehicle's registry by type, initialised once, switched on and off with the ignition.
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class GroundVehicle;

class VehicleModuleBase : public engine::Component {
public:
    bool isInitialize = false;
    VehicleModuleType vehicleModuleType = VehicleModuleType::GearBox;

    VehicleModuleType GetVehicleModuleType() const { return vehicleModuleType; }
    void SetVehicleModuleType(VehicleModuleType t) { vehicleModuleType = t; }
    bool IsInitialize() const { return isInitialize; }

    virtual void UpdateReferences() {}
    virtual engine::Routine Initialize();
    virtual void SetForDrive(bool value) {}
};

// The layer for modules of wheeled vehicles.
class GroundVehicleModuleBase : public VehicleModuleBase {
public:
    engine::Routine Initialize() override;

protected:
    engine::Routine BaseInitialize() { return VehicleModuleBase::Initialize(); }
};
