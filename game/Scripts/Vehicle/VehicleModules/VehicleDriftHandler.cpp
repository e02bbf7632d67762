/*
 * Turns braking into wheel behaviour. SetForDrive subscribes to the brake input, and the flag that
 * input sets on GroundVehicle is merged in IsBraking() with isTyreLocked, which the gearbox
 * writes. Each FixedUpdate derives brake torque, back-wheel grip and brake lights from that one
 * answer. Slip detection runs beside this in its own coroutine, which feeds trails, smoke and the
 * screech. UpdateReferences has to come before Initialize, since Initialize reads the normal grip
 * through groundVehicle.
 */
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"

#include <algorithm>
#include <cmath>

#include "Scripts/ControlsInputManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/GroundVehicle.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "engine/core/runtime.h"
#include "engine/fx/particles.h"

// The two causes are stored apart, so releasing the brake input does not undo a lock set by the
// engine, and the end of a lock does not release a brake still held.
bool VehicleDriftHandler::IsBraking() const {
    GroundVehicle* v = groundVehicle.get();
    return (v && v->isBraking) || isTyreLocked;
}

void VehicleDriftHandler::SetBrakes(bool value) {
    if (GroundVehicle* v = groundVehicle.get()) v->isBraking = value;
}

void VehicleDriftHandler::UpdateReferences() {
    vehicleModuleType = VehicleModuleType::DriftHandler;
    groundVehicle = gameObject()->GetComponent<GroundVehicle>();
    vehicleSoundHandler = gameObject()->GetComponent<VehicleSoundHandler>();
}

engine::Routine VehicleDriftHandler::Initialize() {
    GroundVehicle* v = groundVehicle.get();
    // With no vehicle the conditional gives an empty temporary vector, and binding it to a const
    // reference keeps it alive for the rest of the routine.
    const std::vector<WheelData*>& backs = v ? v->_WheelDataList(WheelPos::Back) : std::vector<WheelData*>{};
    // The first back wheel stands for all of them. Its stiffness is the value HandleDrift returns
    // to once braking ends, so it must be read before a drift has altered the curve.
    if (!backs.empty() && backs.front()->wheelCollider)
        defaultSideWaysFrictionStiffness = backs.front()->wheelCollider->sidewaysFriction.stiffness;
    co_await BaseInit();
}

void VehicleDriftHandler::SetTrails(bool active) {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return;
    for (WheelData& w : v->wheelDataList)
        if (engine::TrailRenderer* trail = w.tyreTrailRenderer.get()) {
            // Emission is cleared even when the trails are switched on, so no mark is drawn until
            // DetectSlipPass finds that wheel sliding.
            trail->emitting = false;
            trail->gameObject()->SetActive(active);
        }
}

void VehicleDriftHandler::SetForDrive(bool value) {
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (value) {
        // Only switching on waits for initialisation; switching off goes ahead regardless, so the
        // brakes and lights are still reset.
        if (!isInitialize) return;
        SetTrails(true);
        // Switching off does not stop this loop, so a later drive may find it still running. The
        // check prevents a second loop, which would repeat every pass.
        if (!slipLoop_.valid() || slipLoop_.done()) slipLoop_ = StartCoroutine(DetectSlip());
        MyCustomLogs::Log("VehicleModuleType = DriftHandler");
        // The flag prevents a second callback when the drive is switched on twice. With no input
        // manager it stays false, so a later call can still subscribe.
        if (!subscribed_ && hub) {
            brakeSub_ = hub->onBrake.Add([this](const engine::CallbackContext& c) { OnBreakesApplied(c); });
            subscribed_ = true;
        }
        return;
    }
    brakeSub_.End();
    subscribed_ = false;
    SetTrails(false);
    // The next drive must not start braked, nor a parked vehicle show its brake lights.
    SetBrakes(false);
    isTyreLocked = false;
    // Must follow both resets above, because the lights are derived from them through IsBraking().
    UpdateBrakeLights();
}

void VehicleDriftHandler::OnBreakesApplied(const engine::CallbackContext& context) {
    MyCustomLogs::Log("OnBreakesApplied");
    // Only the start and the end of the press change the flag; other phases leave it alone, so a
    // held brake stays on.
    if (context.started()) {
        MyCustomLogs::Log("IsBraking = true");
        SetBrakes(true);
    } else if (context.canceled()) {
        MyCustomLogs::Log("IsBraking = false");
        SetBrakes(false);
    }
}

void VehicleDriftHandler::FixedUpdate() {
    ApplyBrakes();
    HandleDrift();
    UpdateBrakeLights();
}

void VehicleDriftHandler::ApplyBrakes() {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return;
    // A force of 0 is written as well, which is what releases the wheels after braking. Missing
    // vehicle info also gives 0.
    const float force = IsBraking() && v->VehicleInfo() ? static_cast<float>(v->VehicleInfo()->breakForce) : 0.0f;
    for (WheelData& w : v->wheelDataList)
        if (auto* wc = w.wheelCollider.get()) wc->brakeTorque = force;
}

void VehicleDriftHandler::HandleDrift() {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return;
    const std::vector<WheelData*>& backs = v->_WheelDataList(WheelPos::Back);
    if (backs.empty() || !backs.front()->wheelCollider) return;
    // A copy of the first back wheel's curve is changed and then written to all back wheels, so
    // they share one grip value.
    engine::WheelFrictionCurve curve = backs.front()->wheelCollider->sidewaysFriction;
    const bool hold = IsBraking();
    const float target = hold ? targetSideWaysFrictionStiffness : defaultSideWaysFrictionStiffness;
    const float rate = hold ? targetSideWaysFrictionStiffnessTransitionValue : defaulSideWaysFrictionStiffnessTransitionValue;
    // Clamping keeps the step from overshooting the target. With a fixed step of 0.02 s, the rate
    // 100 gives 2, clamped to 1, so grip drops to its target at once; the rate 10 gives 0.2, so
    // grip recovers by a fifth of the remaining gap per step, as from 0.5 to 0.6 when the default
    // is 1.
    const float t = std::clamp(rate * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    curve.stiffness += (target - curve.stiffness) * t;
    for (WheelData* w : backs)
        if (auto* wc = w->wheelCollider.get()) wc->sidewaysFriction = curve;
}

void VehicleDriftHandler::UpdateBrakeLights() {
    GroundVehicle* v = groundVehicle.get();
    engine::GameObject* lights = v ? v->BrakeLightObj() : nullptr;
    if (!lights) return;
    const bool on = IsBraking();
    if (lights->activeSelf() != on) lights->SetActive(on);
}

bool VehicleDriftHandler::DetectSlipPass() {
    GroundVehicle* v = groundVehicle.get();
    if (!v) return false;
    bool anySlipping = false;
    int count = 0;
    float sum = 0;
    for (auto& [pos, list] : v->wheelDataDict) {
        for (WheelData* w : list) {
            // Counted before the ground test, so a wheel in the air lowers the mean by adding zero
            // slip.
            ++count;
            bool slipping = false;
            engine::WheelHit hit;
            engine::TrailRenderer* trail = w->tyreTrailRenderer.get();
            if (engine::WheelCollider* wc = w->wheelCollider.get(); wc && wc->GetGroundHit(hit)) {
                sum += hit.sidewaysSlip;
                // Slip is signed by direction, so its size is compared; a slip exactly at the
                // offset does not count.
                slipping = std::abs(hit.sidewaysSlip) > slipDetectOffset;
                // The mark is laid where the tyre meets the road, just above it.
                if (trail) trail->transform()->SetPosition(hit.point + hit.normal * 0.02f);
            }
            // Each wheel marks the road only while it slides itself; a wheel in the air draws nothing.
            anySlipping = anySlipping || slipping;
            if (trail) trail->emitting = slipping;
            if (engine::ParticleSystem* smoke = w->tyreTyreSmoke.get()) {
                // The isPlaying checks make smoke start and stop only on a change instead of
                // restarting in each pass.
                if (slipping && !smoke->isPlaying()) smoke->Play();
                if (!slipping && smoke->isPlaying()) smoke->Stop();
            }
        }
    }
    // The mean keeps the signs: slips of 0.5, 0.5, 0 and 0 give 0.25, while 0.6 and -0.6 cancel to
    // 0 although both wheels count as slipping.
    lastMeanSlip = count > 0 ? sum / static_cast<float>(count) : 0.0f;
    if (VehicleSoundHandler* sound = vehicleSoundHandler.get()) sound->SetTyreScreechAudioSource(anySlipping, lastMeanSlip);
    return anySlipping;
}

engine::Routine VehicleDriftHandler::DetectSlip() {
    // The loop ends by itself once the component is disabled or its object inactive; SetForDrive
    // then sees a finished handle and can start a new one.
    while (enabled() && gameObject()->activeInHierarchy()) {
        DetectSlipPass();
        co_await engine::WaitForFixedUpdate{};
    }
}
