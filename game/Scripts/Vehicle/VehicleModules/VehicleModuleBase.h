#pragma once
// The optional behaviours of a vehicle (engine and fuel, brakes, nitro, sound): found through the
// vehicle's registry by type, initialised once, switched on and off with the ignition.
#include <string_view>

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

protected:
    // A designer value outside lo..hi (or not a number) is logged and replaced by its usual value.
    static float CheckedDesignerValue(std::string_view owner, std::string_view field, float value, float lo, float hi,
                                      float usual);
};

// The layer for modules of wheeled vehicles.
class GroundVehicleModuleBase : public VehicleModuleBase {
public:
    engine::Routine Initialize() override;

protected:
    engine::Routine BaseInitialize() { return VehicleModuleBase::Initialize(); }
};
