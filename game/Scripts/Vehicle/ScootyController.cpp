/*
 * Adds short jumps to the rider's way on and off the light vehicles, and a turning handle and a
 * righting torque to the scooter. Each jump ends by calling the VehicleBase version of the same
 * step, which reports completion to the caller. The scooter's steering and balance run in the
 * fixed step, each alongside the inherited behaviour it extends.
 */
#include "Scripts/Vehicle/ScootyController.h"

#include <algorithm>

#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using engine::Quat;
using engine::Vec3;

// --- the hop ---------------------------------------------------------------------------------------

void LightGroundVehicle::EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStart,
                                         std::function<void()> onSeated, bool skipTransition) {
    // Called here once, which is why the base calls below get nullptr in its place.
    if (onStart) onStart();
    VehicleSeatInfoBase* seat = GetVehicleSeatInfoBase();
    engine::Transform* seatPoint = seat ? seat->VehicleSeatPosTrans() : nullptr;
    // With no jump wanted or possible, the rider is reported seated at once and is not moved by
    // this method.
    if (skipTransition || !playerTrans || !seatPoint) {
        VehicleBase::EnteringVehicle(playerTrans, nullptr, std::move(onSeated), skipTransition);
        return;
    }
    playerTrans->SetParent(seatPoint, true);
    engine::Tweens::Rotate(playerTrans, Quat(1, 0, 0, 0), 0.5f);
    engine::Ref<VehicleBase> self(this);
    // The rider is already a child of the seat, so a jump to local zero lands on it even if the
    // vehicle moves meanwhile.
    engine::Tweens::JumpLocal(playerTrans, Vec3(0), 1, 1, 0.75f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, playerTrans, onSeated, skipTransition] {
            // The qualified call bypasses virtual dispatch. A plain one would come back to this
            // override and start the jump again.
            if (VehicleBase* v = self.get()) v->VehicleBase::EnteringVehicle(playerTrans, nullptr, onSeated, skipTransition);
        });
}

void LightGroundVehicle::ExitingVehicle(engine::Transform* playerTrans, std::function<void()> onStart,
                                        std::function<void()> onExited, bool) {
    // Controls go before the jump, so the vehicle takes no input from a rider in the air.
    ReleaseVehicleControls();
    if (onStart) onStart();
    const auto& corners = VehicleCornersTransList();
    // The last corner point serves as the landing spot, and its forward direction is the way the
    // rider ends up facing.
    engine::Transform* gate = corners.empty() ? nullptr : corners.back().get();
    if (!playerTrans || !gate) {
        VehicleBase::ExitingVehicle(playerTrans, nullptr, std::move(onExited), true);
        return;
    }
    engine::Tweens::Rotate(playerTrans, engine::math::LookRotation(gate->forward()), 1.0f);
    engine::Ref<VehicleBase> self(this);
    engine::Tweens::Jump(playerTrans, gate->position(), 1, 1, 0.75f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, playerTrans, onExited] {
            if (VehicleBase* v = self.get())
                v->VehicleBase::ExitingVehicle(playerTrans, nullptr, onExited, true);
            else if (onExited)
                onExited();  // the vehicle went away under the rider: he still lands on foot
        });
}

// --- the scooter -----------------------------------------------------------------------------------

void ScootyController::StabilizeBalance() {
    engine::Rigidbody* body = RB();
    if (!body) return;
    // The cross product gives the axis that turns the scooter upright, with the sine of the lean
    // as its length. Upright gives zero. At 30 degrees it is 0.5, so strength 100 and a 0.02 s
    // step add 1 rad/s, whatever the mass.
    const Vec3 righting = glm::cross(transform()->up(), Vec3(0, 1, 0));
    body->AddTorque(righting * balanceStrength * engine::Time::fixedDeltaTime(), engine::ForceMode::VelocityChange);
}

void ScootyController::UpdateBehaviour() {
    VehicleBase::UpdateBehaviour();
    StabilizeBalance();
}

void ScootyController::HandleSteering() {
    const float steer = vehicleInfoSO ? static_cast<float>(vehicleInfoSO->steerAngle) : 0.0f;
    const float t = std::clamp(smoothSteerRate * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    // Covers the fraction t of the remaining angle each step. With a steer angle of 30, full input
    // and t of 0.1, it goes 0, 3, 5.7. Clamping t to 1 prevents overshoot.
    tempSteerAngle += (moveInput.x * steer - tempSteerAngle) * t;
    if (engine::Transform* handle = handleTrans.get()) {
        const Vec3 e = handle->localEulerAngles();
        handle->SetLocalEulerAngles(Vec3(e.x, tempSteerAngle, e.z));
    }
    GroundVehicle::HandleSteering();
}

bool ScootyController::AddRequiredComponentsAndSetReferences() {
    vehicleType = VehicleType::Scooty;
    return GroundVehicle::AddRequiredComponentsAndSetReferences();
}

// --- the hoverboard --------------------------------------------------------------------------------

bool HoverboardController::AddRequiredComponentsAndSetReferences() {
    vehicleType = VehicleType::Hoverboard;
    return GroundVehicle::AddRequiredComponentsAndSetReferences();
}
