/*
 * Makes a ground vehicle ride like a bike: torque holds the body at its lean, the handlebar and
 * front wheel follow the steering, and the rider is moved on and off the seat. Each behaviour
 * update measures the speed first, because the balance step looks up the lean from it. The front
 * wheel's physics pose passes through a helper transform, which the steering then turns into the
 * visible wheel. The order listener lives from taking the controls to releasing them, the wheelie
 * listener from ignition start to ignition stop.
 */
#include "Scripts/Vehicle/BikeController.h"

#include <cmath>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using engine::Quat;
using engine::Vec3;

namespace {
// Does nothing when the switcher, its main camera or the detector component is absent.
void SetConeDetector(bool on) {
    CameraSwitcher* cams = CameraSwitcher::Instance();
    engine::Camera* cam = cams ? cams->mainCamera.get() : nullptr;
    if (auto* cone = cam ? cam->GetComponent<RaycastFoodBoxInteraction>() : nullptr) cone->SetEnabled(on);
}
// The shortest rotation taking direction a onto direction b.
Quat FromTo(Vec3 a, Vec3 b) {
    // Both inputs must have length, since normalising a zero vector gives no valid direction.
    a = glm::normalize(a);
    b = glm::normalize(b);
    const float d = glm::dot(a, b);
    // For opposite directions both the cross product and 1 + d fall to about zero, leaving nothing
    // to normalise, so a half turn about Y is returned instead.
    if (d < -0.99999f) return engine::math::AngleAxis(180.0f, Vec3(0, 1, 0));
    const Vec3 c = glm::cross(a, b);
    // Adding 1 to the dot product yields the half-angle quaternion once normalised. From X to Y, d
    // is 0 and c is (0, 0, 1), so (1, 0, 0, 1) becomes 90 degrees about Z.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}
}  // namespace

void BikeController::UpdateBehaviour() {
    VehicleBase::UpdateBehaviour();
    const Vec3 v = rb ? rb->velocity() : Vec3(0);
    // Vertical speed is left out, so falling does not change the lean. The result is rounded to
    // hundredths: 3.14159 becomes 3.14.
    speedForTurning = std::nearbyint(std::sqrt(v.x * v.x + v.z * v.z) * 100.0f) * 0.01f;
    Balance();
}

void BikeController::Balance() {
    const float dt = engine::Time::fixedDeltaTime();
    // The timer fills during a wheelie and drains at the same rate otherwise. With a duration of
    // 2, a full wheelie followed by half a second of rest leaves 1.5, so the next one can last
    // only 0.5 seconds.
    if (startWheelie) {
        currentWheelieTime += dt;
        startWheelie = currentWheelieTime < wheelieDuration;
    } else {
        currentWheelieTime = std::clamp(currentWheelieTime - dt, 0.0f, std::max(0.0f, wheelieDuration));
    }
    angleLeftRight = tiltCurveAngle.Evaluate(speedForTurning) * moveInput.x;
    engine::Rigidbody* body = rb.get();
    // The lean angle above is refreshed even for a kinematic body, but no force or torque is
    // applied to it.
    if (!body || body->isKinematic()) return;
    engine::Transform* t = transform();
    // Using the present pitch as the target leaves slopes alone; only a wheelie above speed 20
    // replaces it, and that also pushes the bike forward on each call.
    float p = t->eulerAngles().x;
    if (CurrentSpeed() > 20.0f && startWheelie) {
        p = -maxWheelieAngle;
        body->AddForce(t->forward() * 10.0f, engine::ForceMode::Impulse);
    }
    const Vec3 forward = t->forward(), right = t->right();
    // The wanted up direction is world up, rolled by the lean and then pitched about the bike's
    // right axis.
    Vec3 u = engine::math::AngleAxis(-angleLeftRight, forward) * Vec3(0, 1, 0);
    u = engine::math::AngleAxis(p, right) * u;
    const Vec3 c = glm::cross(t->up(), u);
    // The cross product's length is the sine of the angle between the present and wanted up, so
    // the pull fades as they align. The threshold below avoids dividing by zero once they match.
    const float m = glm::length(c);
    const Vec3 n = m > 0.00001f ? c / m : Vec3(0);
    const Vec3 w = body->angularVelocity();
    const float k = body->mass() * 0.02f;
    // A spring towards the wanted up, damped by the present spin, with the x and z pull cut to
    // 0.4. At a 30 degree error about x, m is 0.5; at rest with mass 200, k is 4 and the torque is
    // 50 * 0.5 * 0.4 * 4 = 40.
    const Vec3 torque((50 * m * n.x * 0.4f - w.x) * k, (50 * m * n.y - w.y) * k, (50 * m * n.z * 0.4f - w.z) * k);
    body->AddTorque(torque, engine::ForceMode::Impulse);
}

void BikeController::HandleSteering() {
    if (engine::Transform* handle = handleTrans.get()) {
        const float yaw = handle->localEulerAngles().y;
        // Yaw above 180 is read as negative: at 350 the bar stands at -10, so a steer angle of 15
        // needs a turn of 25.
        const float delta = currentSteerAngle - (yaw > 180 ? yaw - 360 : yaw);
        handle->SetLocalRotation(handle->localRotation() * engine::math::AngleAxis(delta, Vec3(0, 1, 0)));
        if (engine::Transform* pivot = handPivotTrans.get()) pivot->SetRotation(handle->rotation());
        if (engine::Transform* helper = helperFrontWheelTrans.get()) {
            for (WheelData* w : _WheelDataList(WheelPos::Front)) {
                engine::Transform* g = w->wheelGraphics.get();
                if (!g) continue;
                // The helper's rotation must be copied first, because the correction is measured
                // from the resulting right axis. It then swings the axle onto the handlebar's
                // while keeping the wheel's roll.
                g->SetRotation(helper->rotation());
                const Quat onto = FromTo(g->right(), handle->right());
                g->SetRotation(onto * g->rotation());
                g->SetPosition(helper->position());
            }
        }
    }
    GroundVehicle::HandleSteering();
}

void BikeController::UpdateSingleWheel(WheelData& w) {
    engine::WheelCollider* wc = w.wheelCollider.get();
    if (!wc) return;
    Vec3 pos;
    Quat rot;
    wc->GetWorldPose(pos, rot);
    // Without a helper the front wheel's graphics take the physics pose directly, and
    // HandleSteering leaves them alone.
    engine::Transform* target = w.wheelPosition == WheelPos::Front ? helperFrontWheelTrans.get() : w.wheelGraphics.get();
    if (!target) target = w.wheelGraphics.get();
    if (!target) return;
    target->SetRotation(rot);
    target->SetPosition(pos);
}

void BikeController::EnteringVehicle(engine::Transform* playerTrans, std::function<void()> onStart,
                                     std::function<void()> onComplete, bool skipTransition) {
    if (onStart) onStart();
    VehicleSeatInfoBase* seat = vehicleInfoSeatBase.get();
    engine::Transform* seatPoint = seat ? seat->VehicleSeatPosTrans() : nullptr;
    if (playerTrans) playerTrans->SetParent(seatPoint, true);
    if (skipTransition || !playerTrans) {
        if (playerTrans) {
            playerTrans->SetLocalPosition(Vec3(0));
            playerTrans->SetLocalRotation(Quat(1, 0, 0, 0));
        }
        // The start callback has already run, so the base gets null in its place; otherwise it
        // could fire twice.
        VehicleBase::EnteringVehicle(playerTrans, nullptr, std::move(onComplete), skipTransition);
        return;
    }
    engine::Tweens::Rotate(playerTrans, Quat(1, 0, 0, 0), 0.5f);
    engine::Ref<BikeController> self(this);
    // Base entry, and with it onComplete, waits for the 0.75 second jump to land. If the bike
    // reference no longer resolves by then, neither runs.
    engine::Tweens::JumpLocal(playerTrans, Vec3(0), 1.0f, 1, 0.75f)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, playerTrans, onComplete, skipTransition] {
            if (BikeController* b = self.get()) b->VehicleBase::EnteringVehicle(playerTrans, nullptr, onComplete, skipTransition);
        });
}

void BikeController::ExitingVehicle(engine::Transform* playerTrans, std::function<void()> startExiting,
                                    std::function<void()> completed, bool skipTransition) {
    // Controls are given up before the start callback and before the rider is moved; this does
    // nothing if the player was not in control.
    ReleaseVehicleControls();
    if (startExiting) startExiting();
    // The last corner transform is the get-off spot and sets the facing. With an empty list or a
    // null entry the rider is not repositioned here.
    if (playerTrans && !vehicleCornerTransList.empty())
        if (engine::Transform* gate = vehicleCornerTransList.back().get())
            playerTrans->SetPositionAndRotation(gate->position(), engine::math::LookRotation(gate->forward()));
    VehicleBase::ExitingVehicle(playerTrans, nullptr, std::move(completed), skipTransition);
}

void BikeController::TakeVehicleControls(MyCharacterController* controller, CharacterRigHandler* rig) {
    if (isControlledByPlayer) return;
    engine::Log::Info("Take");
    // The flag keeps the handler from being added twice, and stays false when there is no order
    // system, so a later take can try again.
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance(); orders && !orderSubscribed_) {
        orderSub_ = orders->onCheckNewOrder.Add([this](bool inHand) { OnCheckNewOrder(inHand); });
        orderSubscribed_ = true;
    }
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) {
        hud->SetBikeControls(true);
        hud->SetInteractableBtn(InteractableBtnType::CameraSwitch, true, false);
    }
    VehicleBase::TakeVehicleControls(controller, rig);
    SetConeDetector(false);
    SetForThirdPerson();
}

void BikeController::ReleaseVehicleControls() {
    if (!isControlledByPlayer) return;
    engine::Log::Info("Release");
    SetConeDetector(true);
    if (orderSubscribed_) {
        orderSub_.End();
        orderSubscribed_ = false;
    }
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetBikeControls(false);
    VehicleBase::ReleaseVehicleControls();
}

void BikeController::SetForFirstPerson() {
    if (CameraSwitcher* cams = CameraSwitcher::Instance()) cams->SwitchToFirstPersonCamera(firstPersonCameraPosTrans.get());
    // Only the button is hidden; the wheelie listener stays as the ignition left it.
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->SetInteractableBtn(InteractableBtnType::Wheelie, false, false);
    VehicleBase::SetForFirstPerson();
}

void BikeController::SetForThirdPerson() {
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->SetInteractableBtn(InteractableBtnType::Wheelie, true, false);
    if (CameraSwitcher* cams = CameraSwitcher::Instance()) cams->SwitchToThirdPersonCamera(thirdPersonCameraPosTrans.get());
    VehicleBase::SetForThirdPerson();
}

engine::Routine BikeController::StartIgnition() {
    // Subscribing comes before the awaited ignition, so wheelie input is already heard while that
    // runs.
    if (ControlsInputManager* hub = ControlsInputManager::Instance(); hub && !wheelieSubscribed_) {
        wheelieSub_ = hub->onWheelie.Add([this](const engine::CallbackContext& c) { OnWheelie(c); });
        wheelieSubscribed_ = true;
    }
    co_await GroundStartIgnition();
}

engine::Routine BikeController::StopIgnition() {
    if (wheelieSubscribed_) {
        wheelieSub_.End();
        wheelieSubscribed_ = false;
    }
    // With the listener gone no release event can clear the flag, so it is cleared here.
    startWheelie = false;
    co_await GroundStopIgnition();
}

void BikeController::OnWheelie(const engine::CallbackContext& context) {
    // A press counts only while wheelie time remains; any other phase of the action ends the
    // wheelie.
    startWheelie = context.started() && currentWheelieTime < wheelieDuration;
    MyCustomLogs::Log(std::string("startWheelie = ") + (startWheelie ? "True" : "False"));
}

// The view returns to third person whatever the argument says.
void BikeController::OnCheckNewOrder(bool) {
    SetForThirdPerson();
}

bool BikeController::AddRequiredComponentsAndSetReferences() {
    // Overwrites the first two tilt keys so the lean runs from 0 at standstill to maxTiltAngle at
    // speed 30. Later keys keep their time and value, and a curve with fewer than two keys is
    // replaced by these two.
    std::vector<engine::CurveKey> keys = tiltCurveAngle.keys();
    if (keys.size() < 2) keys.assign(2, engine::CurveKey{0, 0});
    keys[0] = {0, 0};
    keys[1] = {30, maxTiltAngle};
    engine::FloatCurve curve;
    for (const engine::CurveKey& k : keys) curve.AddKey(k.time, k.value);
    tiltCurveAngle = curve;
    vehicleType = VehicleType::Bike;
    return GroundVehicle::AddRequiredComponentsAndSetReferences();
}
