#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"

engine::Routine VehicleModuleBase::Initialize() {
    isInitialize = true;
    co_await engine::NextFrame{};
}

engine::Routine GroundVehicleModuleBase::Initialize() {
    co_await BaseInitialize();
}
