/*
 * Flies a helicopter from the stick and a climb value of -1, 0 or 1. Each physics update spins the
 * rotor, applies forces along the current tilt and then turns the body towards the tilt the stick
 * asks for, so thrust follows the attitude of the step before. Ignition starts a downwash routine
 * that ends once nobody is in control. Entry and exit are timed by the door, and exit continues
 * through callbacks after the call returns.
 */
#include "Scripts/Vehicle/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include "Scripts/ControlsInputManager.h"
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// --- the air vehicle ----------------------------------------------------------------------------------

void AirVehicle::OnFlyUpEvent(const engine::CallbackContext& context) {
    // Both handlers write the same value, so the latest press wins: down pressed while up is held
    // gives -1. Phases other than start and cancel change nothing.
    if (context.started()) goingUpDownValue = 1;
    if (context.canceled()) goingUpDownValue = 0;
}

void AirVehicle::OnFlyDownEvent(const engine::CallbackContext& context) {
    if (context.started()) goingUpDownValue = -1;
    if (context.canceled()) goingUpDownValue = 0;
}

void AirVehicle::SubscribeControls() {
    VehicleBase::SubscribeControls();
    ControlsInputManager* hub = ControlsInputManager::Instance();
    // Guards only the climb actions; the base class has already been asked to subscribe its own.
    // The brake action climbs here and the wheelie action descends.
    if (climbSubscribed_ || !hub) return;
    upSub_ = hub->onBrake.Add([this](const engine::CallbackContext& c) { OnFlyUpEvent(c); });
    downSub_ = hub->onWheelie.Add([this](const engine::CallbackContext& c) { OnFlyDownEvent(c); });
    climbSubscribed_ = true;
}

void AirVehicle::UnsubscribeConstrols() {
    upSub_.End();
    downSub_.End();
    // Cleared so that the next driver's SubscribeControls connects the climb actions again.
    climbSubscribed_ = false;
    VehicleBase::UnsubscribeConstrols();
}

Transform* AirVehicle::FindOrCreateNewObject(const std::string& str, Transform* parentTrans) {
    // An existing child is returned with its pose untouched; only a new one is placed at the
    // parent's origin. The parent must not be null.
    if (Transform* found = parentTrans->Find(str)) return found;
    GameObject* go = GameObject::Create(str, parentTrans);
    go->transform()->SetLocalPosition(Vec3(0));
    go->transform()->SetLocalRotation(Quat(1, 0, 0, 0));
    return go->transform();
}

// --- the helicopter: lifecycle ---------------------------------------------------------------------

void HelicopterController::Start() {
    // The heading it is spawned with is the one it holds, rather than swinging round to north.
    currentYaw = transform()->eulerAngles().y;
    VehicleBase::Start();
}

void HelicopterController::OnEnable() {
    // The heading may have been changed while the object was disabled; an old value would swing it
    // back.
    currentYaw = transform()->eulerAngles().y;
    VehicleBase::OnEnable();
}

void HelicopterController::ReleaseVehicleControls() {
    if (!isControlledByPlayer) return;
    VehicleBase::ReleaseVehicleControls();
    // An unmanned helicopter must not fly on with the stick or the climb last held.
    moveInput = engine::Vec2(0);
    goingUpDownValue = 0;
}

engine::Routine HelicopterController::StartIgnition() {
    // The routine quits on a pass that finds no player in control, so control has to be taken
    // before the ignition starts.
    StartCoroutine(WindParticles());
    co_await BaseStartIgnition();
}

// --- the flight model ----------------------------------------------------------------------------------

void HelicopterController::UpdateBehaviour() {
    const float dt = engine::Time::fixedDeltaTime();
    // The rotor turns even without a rigidbody, while forces and attitude need one.
    Rotor(dt);
    if (engine::Rigidbody* body = RB()) {
        Forces(body, dt);
        Attitude(dt);
    }
    VehicleBase::UpdateBehaviour();
}

void HelicopterController::Rotor(float dt) {
    // The speed grows by wingsRotationPower per second up to the maximum and is added as an angle
    // on each call. The inner max keeps the clamp bounds in order if the maximum is negative.
    currentWingRotationSpeed =
        std::clamp(currentWingRotationSpeed + wingsRotationPower * dt, 0.0f, std::max(0.0f, wingsMaxRotationPower));
    if (Transform* wings = wingsTrans.get())
        wings->SetLocalRotation(wings->localRotation() * engine::math::AngleAxis(currentWingRotationSpeed, Vec3(0, 1, 0)));
}

namespace {
// Euler angles are read as 0 to 360, so 350 becomes -10 and 30 stays 30. Without this a slight
// backward tilt would look like a huge forward one.
float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}
}  // namespace

void HelicopterController::Forces(engine::Rigidbody* body, float dt) {
    const Vec3 e = transform()->eulerAngles();
    // No tilt limit means no tilt-driven thrust, not a division by zero.
    const float pitchFactor = maxTiltAngle > 0 ? std::clamp(Signed(e.x) / maxTiltAngle, -1.0f, 1.0f) : 0.0f;
    // Negated because leaning right is a negative z angle: with a limit of 30, a z of 345 reads as
    // -15 and gives +0.5 to the right.
    const float rollFactor = maxTiltAngle > 0 ? std::clamp(-Signed(e.z) / maxTiltAngle, -1.0f, 1.0f) : 0.0f;
    Vec3 direction = pitchFactor * transform()->forward() + rollFactor * transform()->right();
    direction.y = 0;
    // After normalising, the tilt decides only the direction of the thrust, not its strength. The
    // length test avoids dividing by zero when level.
    direction = glm::length(direction) > 1e-5f ? glm::normalize(direction) : Vec3(0);

    // The share of speed lost per step: with dt 0.02 and hoverSmoothValue 1 it is 0.1, or a tenth.
    // The upper bound of 1 stops the drift dead rather than reversing it.
    const float decay = std::clamp(dt * hoverSmoothValue * 5, 0.0f, 1.0f);
    Vec3 horizontal(0);
    // Compares the squared length, so the threshold is a stick deflection of 0.1. Above it the
    // tilt drives the craft; below it the sideways drift is damped.
    if (glm::dot(moveInput, moveInput) > 0.01f) {
        horizontal = direction * currentEnginePower * moveForceRatio;
    } else {
        Vec3 v = body->velocity();
        v.x -= v.x * decay;
        v.z -= v.z * decay;
        body->SetVelocity(v);
    }
    // With no climb input the vertical speed fades out, so the craft settles at a height.
    if (std::abs(goingUpDownValue) < 0.01f) {
        Vec3 v = body->velocity();
        v.y -= v.y * decay;
        body->SetVelocity(v);
    }
    // The first term cancels gravity: a mass of 100 at 9.81 needs 981 to hover. Climb input adds
    // to or takes from that balance.
    const float lift = body->mass() * glm::length(engine::Physics::gravity()) +
                       goingUpDownValue * liftForceRatio * currentEnginePower;
    body->AddForce(horizontal + Vec3(0, 1, 0) * lift, engine::ForceMode::Force);
}

void HelicopterController::Attitude(float dt) {
    Transform* t = transform();
    const float k = std::clamp(dt * tiltSmoothness, 0.0f, 1.0f);
    const float limit = std::max(0.0f, maxTiltAngle);
    Vec3 e = t->eulerAngles();
    // Half stick with a tiltAngle of 20 asks for 10 degrees. A limit of 0 keeps the craft level.
    const float pitch = std::clamp(moveInput.y * tiltAngle, -limit, limit);
    const float roll = std::clamp(-moveInput.x * tiltAngle, -limit, limit);
    t->SetRotation(engine::math::Lerp(t->rotation(), engine::math::Euler(Vec3(pitch, e.y, roll)), k));

    // The heading is summed up separately from the body, which follows it with a lag: full right
    // stick at a yawSpeed of 60 adds 1.2 degrees in a step of 0.02.
    currentYaw += moveInput.x * yawSpeed * dt;
    // Read again because the blend above has just changed the rotation.
    e = t->eulerAngles();
    t->SetRotation(engine::math::Lerp(t->rotation(), engine::math::Euler(Vec3(e.x, currentYaw, e.z)), k));

    // Near the stick's centre this extra blend levels the craft faster and ignores any small
    // remaining input.
    if (glm::length(moveInput) < 0.1f) {
        e = t->eulerAngles();
        t->SetRotation(engine::math::Lerp(t->rotation(), engine::math::Euler(Vec3(0, e.y, 0)), k));
    }
}

// --- downwash, door, in and out ---------------------------------------------------------------------------

engine::Routine HelicopterController::WindParticles() {
    bool first = true;
    while (true) {
        if (!first) MyCustomLogs::Log("WingdParticlesUpdateing");
        first = false;
        ++windPasses;
        Transform* wind = windParticleTrans.get();
        GameObject* windObj = wind ? wind->gameObject() : nullptr;
        // Hides the effect before ending, so no downwash stays behind under an empty helicopter.
        if (!isControlledByPlayer) {
            if (windObj && windObj->activeSelf()) windObj->SetActive(false);
            co_return;
        }
        if (windObj) {
            if (distanceFromGround < windParticleShowDistance) {
                const Vec3 p = wind->position();
                // Only the height is replaced, which lays the effect on the ground while the craft
                // hovers above it.
                wind->SetPosition(Vec3(p.x, groundYPos, p.z));
                if (!windObj->activeSelf()) windObj->SetActive(true);
                wind->SetRotation(engine::math::LookRotation(transform()->forward(), Vec3(0, 1, 0)));
            } else if (windObj->activeSelf()) {
                windObj->SetActive(false);
            }
        }
        co_await engine::WaitForSeconds{0.01f};
    }
}

void HelicopterController::OpenDoor(std::function<void()> onDoorOpened) {
    TurnDoor(doorTrans.get(), openDoorAngle, 0.5f, std::move(onDoorOpened));
}

void HelicopterController::CloseDoor(std::function<void()> onCloseDoor) {
    TurnDoor(doorTrans.get(), 0, 0.25f, std::move(onCloseDoor));
}

void HelicopterController::EnteringVehicle(Transform* playerTrans, std::function<void()> onStart,
                                           std::function<void()> onSittingComplete, bool skipTransition) {
    if (onStart) onStart();
    VehicleSeatInfoBase* seat = vehicleInfoSeatBase.get();
    // A missing seat also takes the instant path, as does a missing player.
    if (skipTransition || !playerTrans || !seat) {
        VehicleBase::EnteringVehicle(playerTrans, nullptr, std::move(onSittingComplete), skipTransition);
        return;
    }
    EnterThroughDoor(playerTrans, doorTrans.get(), openDoorAngle, std::move(onSittingComplete));
}

void HelicopterController::ExitingVehicle(Transform* playerTrans, std::function<void()> onStart,
                                          std::function<void()> onExitVehicleCompleted, bool) {
    // Control is given up before the door moves, so the pilot cannot steer during the exit.
    ReleaseVehicleControls();
    // The callbacks run later, when the helicopter may be gone; they check this reference instead
    // of using a captured this.
    engine::Ref<HelicopterController> self(this);
    OpenDoor([self, playerTrans, onStart, onExitVehicleCompleted] {
        HelicopterController* h = self.get();
        if (onStart) onStart();
        const auto* corners = h ? &h->VehicleCornersTransList() : nullptr;
        Transform* gate = corners && !corners->empty() ? corners->back().get() : nullptr;
        // Nobody to move or nowhere to go: completion is still reported so that the caller is not
        // left waiting.
        if (!h || !playerTrans || !gate) {
            if (onExitVehicleCompleted) onExitVehicleCompleted();
            return;
        }
        // Turn and move run side by side for the same time, and the completion hangs on the move
        // alone.
        engine::Tweens::Rotate(playerTrans, h->transform()->rotation(), 1.0f);
        engine::Tweens::Move(playerTrans, gate->position(), 1.0f).OnComplete([self, playerTrans, onExitVehicleCompleted] {
            HelicopterController* hh = self.get();
            if (!hh) {
                if (onExitVehicleCompleted) onExitVehicleCompleted();  // he still ends up on foot
                return;
            }
            hh->CloseDoor(nullptr);
            // Named explicitly to reach the base version; a plain call would come back to this
            // override and open the door again. The start callback has already run, and the walk
            // is done, hence nullptr and true.
            hh->VehicleBase::ExitingVehicle(playerTrans, nullptr, onExitVehicleCompleted, true);
        });
    });
}

bool HelicopterController::AddRequiredComponentsAndSetReferences() {
    // Set first, so the type holds even if the base preparation fails.
    vehicleType = VehicleType::Helicopter;
    return AirVehicle::AddRequiredComponentsAndSetReferences();
}
