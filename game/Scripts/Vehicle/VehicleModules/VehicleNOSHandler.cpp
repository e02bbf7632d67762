/*
 * Runs the nitro tank and its boost. The input callback only records whether nitro is held; a
 * coroutine started by SetForDrive makes one pass per fixed step, which burns or refills the tank,
 * pushes the body and hands the outcome to SetBoost for flames and sound. Initialize must have run
 * first, as it checks the tuning values and fills the tank.
 */
#include "Scripts/Vehicle/VehicleModules/VehicleNOSHandler.h"

#include <algorithm>

#include "Scripts/ControlsInputManager.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "engine/core/runtime.h"

float VehicleNOSHandler::CurrentSpeed() const {
    VehicleBase* v = vehicleBase.get();
    return v ? v->CurrentSpeed() : 0.0f;
}

void VehicleNOSHandler::UpdateReferences() {
    vehicleSoundHandler = gameObject()->GetComponent<VehicleSoundHandler>();
    vehicleBase = gameObject()->GetComponent<VehicleBase>();
    // A body that is already assigned is kept; the other references are looked up afresh.
    if (!rb) rb = gameObject()->GetComponent<engine::Rigidbody>();
    vehicleModuleType = VehicleModuleType::NOSHandler;
    currentNosValue = 0;
}

engine::Routine VehicleNOSHandler::Initialize() {
    // A tank, force or rate that is not a sensible number would poison the body or never end the
    // boost: each falls back to its usual value.
    const std::string owner = "VehicleNOSHandler of " + gameObject()->name();
    maxNOSFuel = CheckedDesignerValue(owner, "maxNOSFuel", maxNOSFuel, 0.0f, 1e6f, 1);
    nosForce = CheckedDesignerValue(owner, "nosForce", nosForce, 0.0f, 1e4f, 50);
    nosBurnRate = CheckedDesignerValue(owner, "nosBurnRate", nosBurnRate, 0.0f, 1e6f, 0.2f);
    fuelRefillRate = CheckedDesignerValue(owner, "fuelRefillRate", fuelRefillRate, 0.0f, 1e6f, 0.1f);
    currentNosValue = maxNOSFuel;
    co_await BaseInit();
}

void VehicleNOSHandler::SetForDrive(bool value) {
    if (!isInitialize) return;
    ControlsInputManager* hub = ControlsInputManager::Instance();
    if (value) {
        if (!subscribed_ && hub) {
            nosSub_ = hub->onNos.Add([this](const engine::CallbackContext& c) { OnNOS(c); });
            subscribed_ = true;
        }
        // The loop outlives a switch-off and goes on refilling the tank, so it is started only
        // when none is running.
        if (!loop_.valid() || loop_.done()) loop_ = StartCoroutine(UpdateNOS());
        return;
    }
    nosSub_.End();
    subscribed_ = false;
    // A nitro held while leaving must not boost the next drive by itself, nor leave a parked
    // vehicle flaming and hissing.
    isNOSOn = false;
    SetBoost(false);
}

void VehicleNOSHandler::OnNOS(const engine::CallbackContext& context) {
    if (context.started()) isNOSOn = true;
    if (context.canceled()) isNOSOn = false;
}

void VehicleNOSHandler::SetBoost(bool on) {
    engine::GameObject* flames = nosParticlesObj.get();
    // The flames' real state is compared, not the remembered one, so flames that were active from
    // the start are put out by the first SetBoost(false). Without flames the flag serves instead.
    const bool shown = flames ? flames->activeSelf() : boosting_;
    boosting_ = on;
    if (shown == on) return;
    if (flames) flames->SetActive(on);
    if (VehicleSoundHandler* sound = vehicleSoundHandler.get()) sound->SetNOS(on);
}

bool VehicleNOSHandler::UpdateNOSPass() {
    const float dt = engine::Time::fixedDeltaTime();
    // A negative rate refills. By default a full tank of 1 burns for 5 s at 0.2 per second, while
    // at speed 50 it regains about 5 per second; the 0.001 lets a standing vehicle refill very
    // slowly.
    const float rate = isNOSOn ? nosBurnRate : -(CurrentSpeed() + 0.001f) * fuelRefillRate;
    currentNosValue -= rate * dt;
    bool boost = false;
    // The floor lies below zero, so a tank drained to it must first climb back above 0 before the
    // boost works again.
    if (currentNosValue < kEmptyTank) {
        currentNosValue = kEmptyTank;
    } else {
        currentNosValue = std::min(currentNosValue, maxNOSFuel);
        if (currentNosValue > 0 && isNOSOn) {
            if (engine::Rigidbody* body = rb.get()) {
                const engine::Vec3 v = body->velocity();
                const float speed = glm::length(v);
                // The direction comes from dividing by the speed, so a body almost at rest is not
                // pushed. The push follows the motion, also in reverse.
                if (speed > 0.00001f) body->AddForce(v / speed * nosForce, engine::ForceMode::Acceleration);
            }
            boost = true;
        }
    }
    SetBoost(boost);
    return boost;
}

engine::Routine VehicleNOSHandler::UpdateNOS() {
    while (enabled() && gameObject()->activeInHierarchy()) {
        UpdateNOSPass();
        co_await engine::WaitForFixedUpdate{};
    }
}
