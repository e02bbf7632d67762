#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"

#include "Scripts/ControlsInputManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/GroundVehicle.h"

void VehicleDriftHandler::UpdateReferences() {
    vehicleModuleType = VehicleModuleType::DriftHandler;
    groundVehicle = gameObject()->GetComponent<GroundVehicle>();
}

void VehicleDriftHandler::SetForDrive(bool value) {
    if (!isInitialize) return;
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (value) {
        MyCustomLogs::Log("VehicleModuleType = DriftHandler");
        if (!subscribed_ && hub) {
            brakeSub_ = hub->onBrake.Add([this](const engine::CallbackContext& c) { OnBreakesApplied(c); });
            subscribed_ = true;
        }
        return;
    }
    brakeSub_.End();
    subscribed_ = false;
    // The next drive must not start braked, nor a parked vehicle show its brake lights.
    if (GroundVehicle* v = groundVehicle.get()) v->isBraking = false;
    isTyreLocked = false;
    UpdateBrakeLights();
}

void VehicleDriftHandler::OnBreakesApplied(const engine::CallbackContext& context) {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return;
    if (context.started()) {
        v->isBraking = true;
        MyCustomLogs::Log("IsBraking = true");
    } else if (context.canceled()) {
        v->isBraking = false;
        MyCustomLogs::Log("IsBraking = false");
    }
}

void VehicleDriftHandler::FixedUpdate() {
    ApplyBrakes();
    UpdateBrakeLights();
}

void VehicleDriftHandler::ApplyBrakes() {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return;
    const bool hold = v->isBraking || isTyreLocked;
    const float force = hold && v->VehicleInfo() ? static_cast<float>(v->VehicleInfo()->breakForce) : 0.0f;
    for (WheelData& w : v->wheelDataList)
        if (auto* wc = w.wheelCollider.get()) wc->brakeTorque = force;
}

void VehicleDriftHandler::UpdateBrakeLights() {
    GroundVehicle* v = groundVehicle.get();
    engine::GameObject* lights = v ? v->BrakeLightObj() : nullptr;
    if (!lights) return;
    const bool on = v->isBraking || isTyreLocked;
    if (lights->activeSelf() != on) lights->SetActive(on);
}
