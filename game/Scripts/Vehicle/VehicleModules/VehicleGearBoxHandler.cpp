/*
 * Drives the back wheels from throttle and speed. SetForDrive starts a delayed ignition, and
 * FixedUpdate does nothing until that sets isEngineOn. After that, each step reads a force from
 * speedCurve, burns fuel, and lets UpdateEnginePower choose between torque and a tyre lock before
 * limiting speed. The lock is only a flag on the drift module, which does the actual braking.
 * UpdateReferences builds the curve from the vehicle's info, and Initialize fills the tank and
 * finds the drift module.
 */
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"

#include <algorithm>
#include <cmath>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/Vehicle/GroundVehicle.h"
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

namespace {
int Sign(float v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}
}  // namespace

float VehicleGearBoxHandler::VerticalInput() const {
    GroundVehicle* v = groundVehicleBase.get();
    return v ? v->VerticalInput() : 0.0f;
}

float VehicleGearBoxHandler::CurrentSpeed() const {
    GroundVehicle* v = groundVehicleBase.get();
    return v ? v->CurrentSpeed() : 0.0f;
}

VehicleInfoSO* VehicleGearBoxHandler::GetVehicleInfoSO() const {
    GroundVehicle* v = groundVehicleBase.get();
    return v ? v->VehicleInfo() : nullptr;
}

const std::vector<WheelData*>& VehicleGearBoxHandler::WheelsOf(WheelPos side) const {
    // The method returns a reference, so the empty list has to outlive the call; hence the static.
    static const std::vector<WheelData*> none;
    GroundVehicle* v = groundVehicleBase.get();
    return v ? v->_WheelDataList(side) : none;
}

void VehicleGearBoxHandler::UpdateReferences() {
    vehicleModuleType = VehicleModuleType::GearBox;
    groundVehicleBase = gameObject()->GetComponent<GroundVehicle>();
    // Needs groundVehicleBase from the line above, since the info is reached through it.
    const VehicleInfoSO* info = GetVehicleInfoSO();
    std::vector<engine::CurveKey> keys = speedCurve.keys();
    // The first two keys are overwritten with the force at standstill and at top speed, so at
    // least two must exist; any further keys keep their time and value.
    if (keys.size() < 2) keys.assign(2, engine::CurveKey{0, 0});
    keys[0] = {0, info ? static_cast<float>(info->idleMotorForce) : 0.0f};
    keys[1] = {info ? static_cast<float>(info->maxSpeed) : 0.0f, info ? static_cast<float>(info->forceAtTopSpeed) : 0.0f};
    engine::FloatCurve curve;
    for (const engine::CurveKey& k : keys) curve.AddKey(k.time, k.value);
    speedCurve = curve;
}

engine::Routine VehicleGearBoxHandler::Initialize() {
    totalFuelValue = CheckedDesignerValue("VehicleGearBoxHandler of " + gameObject()->name(), "totalFuelValue",
                                          totalFuelValue, 0.0f, 1e9f, 1000);
    // Filled after the check, so a rejected tank size never reaches the current fuel.
    currentFuelValue = totalFuelValue;
    if (GroundVehicle* v = groundVehicleBase.get())
        vehicleDriftHandler = v->GetVehicleModule<VehicleDriftHandler>(VehicleModuleType::DriftHandler);
    isInitialize = true;
    co_await BaseInit();
}

void VehicleGearBoxHandler::SetForDrive(bool value) {
    if (!isInitialize) return;
    if (value) {
        StartCoroutine(StartEngineCoroutine());
        return;
    }
    isEngineOn = false;
    // A parked vehicle must not keep pushing with the torque of its last step.
    for (WheelData* w : WheelsOf(WheelPos::Back))
        if (auto* wc = w->wheelCollider.get()) wc->motorTorque = 0;
    lastTorque = 0;
    // The lock is recomputed only in UpdateEnginePower, which no longer runs with the engine off,
    // so a lock left set would keep the vehicle braking.
    if (VehicleDriftHandler* drift = vehicleDriftHandler.get()) drift->isTyreLocked = false;
}

engine::Routine VehicleGearBoxHandler::StartEngineCoroutine() {
    co_await engine::WaitForSeconds{startIgnitionDelay};
    // Tested after the delay, because the component can be disabled while the ignition is still
    // running.
    if (enabled() && gameObject()->activeInHierarchy()) isEngineOn = true;
}

void VehicleGearBoxHandler::FixedUpdate() {
    if (!isEngineOn) return;
    currentMotorForce = speedCurve.Evaluate(CurrentSpeed());
    UpdateEnginePower(currentMotorForce);
}

void VehicleGearBoxHandler::UpdateEnginePower(float force) {
    GroundVehicle* vehicle = groundVehicleBase.get();
    if (!vehicle) return;
    engine::Rigidbody* body = vehicle->RB();
    const float t = VerticalInput();
    // The sign of this forward component tells whether the vehicle rolls forwards or backwards.
    // Without a body it is 0, which counts as agreeing with the throttle.
    const float d = body ? glm::dot(body->velocity(), vehicle->transform()->forward()) : 0.0f;
    // Fuel burns before the torque is chosen, so the step that empties the tank already gives no
    // drive.
    if (useFuel) UpdateFuel(force);
    // Reverse gets three quarters of the force: with 1000, full throttle gives 1000 and full
    // reverse -750.
    const float drive = t > 0 ? t * force : 0.75f * t * force;
    const float speed = CurrentSpeed();
    float torque = 0;
    bool locked = false;
    if (currentFuelValue > 0) {
        // Throttle against the motion brakes first and drives later. Rolling backwards at speed 10
        // with t = 1 locks the tyres with no torque; once speed is 2 or less, the torque is
        // applied and the vehicle changes direction.
        if (d == 0 || t == 0 || Sign(d) == Sign(t)) {
            torque = drive;
        } else if (speed > 2.0f) {
            locked = true;
        } else {
            torque = drive;
        }
    }
    // Written on every step, so the lock ends as soon as the throttle agrees with the motion or
    // the fuel is gone.
    if (VehicleDriftHandler* drift = vehicleDriftHandler.get()) drift->isTyreLocked = locked;
    const VehicleInfoSO* info = GetVehicleInfoSO();
    const float maxSpeed = info ? static_cast<float>(info->maxSpeed) : 0.0f;
    // Coasting shares the reverse cap: with a maxSpeed of 120 the cap is 120 under forward
    // throttle and 60 otherwise.
    const float cap = t > 0 ? maxSpeed : 0.5f * maxSpeed;
    const bool over = speed > cap;
    if (over) torque = 0;
    for (WheelData* w : WheelsOf(WheelPos::Back))
        if (auto* wc = w->wheelCollider.get()) wc->motorTorque = torque;
    lastTorque = torque;
    // The cap's km/h number taken as m/s: it only bites far beyond the cap; the torque cut above
    // is what holds a vehicle at its top speed.
    if (over && body) {
        const engine::Vec3 v = body->velocity();
        const float len = glm::length(v);
        if (len > cap && len > 0) body->SetVelocity(v * (cap / len));
    }
}

void VehicleGearBoxHandler::UpdateFuel(float force) {
    const float t = VerticalInput();
    // An idling engine burns as if at a tenth of the throttle, and reverse burns like forward.
    const float a = t != 0 ? std::abs(t) : 0.1f;
    const VehicleInfoSO* info = GetVehicleInfoSO();
    const float efficiency = info ? static_cast<float>(info->fuelEfficiency) : 0.0f;
    // With force 2000, efficiency 50, full throttle and a step of 0.02 s this burns 2 * 0.5 * 1 *
    // 0.02 = 0.02 per step; idling burns 0.002.
    currentFuelValue -= force / 1000.0f * efficiency / 100.0f * a * engine::Time::fixedDeltaTime();
    GameplayUIManager* hud = GameplayUIManager::Instance();
    if (currentFuelValue >= 0) {
        // An empty tank size shows an empty gauge rather than a division by zero.
        if (hud) hud->UpdateFuel(totalFuelValue > 0 ? currentFuelValue / totalFuelValue : 0.0f);
    } else if (t != 0 && hud) {
        hud->ShowFuelRefillPanel();
    }
}

// The tank fills over a quarter of a second rather than at once, and torque becomes possible as
// soon as the value rises above zero.
void VehicleGearBoxHandler::RefillFuel() {
    engine::Tweens::Float(this, currentFuelValue, totalFuelValue, 0.25f,
                          [this](float v) { currentFuelValue = v; });
}
