/*
 * Holds the shared start-up of the modules, which marks a module ready before waiting a frame, and
 * the range check for designer values.
 */
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"

#include <cmath>
#include <string>

#include "Scripts/MyCustomLogs.h"

engine::Routine VehicleModuleBase::Initialize() {
    isInitialize = true;
    co_await engine::NextFrame{};
}

engine::Routine GroundVehicleModuleBase::Initialize() {
    co_await BaseInitialize();
}

float VehicleModuleBase::CheckedDesignerValue(std::string_view owner, std::string_view field, float value, float lo,
                                              float hi, float usual) {
    // Both bounds are allowed; infinity and NaN are rejected whatever the range.
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    MyCustomLogs::LogError(std::string(owner) + " => " + std::string(field) + " = " + std::to_string(value) +
                           " is out of range; using " + std::to_string(usual));
    return usual;
}
