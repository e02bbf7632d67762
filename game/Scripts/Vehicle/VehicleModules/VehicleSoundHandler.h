#pragma once
// The vehicle's own engine sounds. Every prepared vehicle carries one; its sources come with the
// sound work.
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"

class VehicleSoundHandler : public GroundVehicleModuleBase {
public:
    void UpdateReferences() override { vehicleModuleType = VehicleModuleType::SoundHandler; }
};
