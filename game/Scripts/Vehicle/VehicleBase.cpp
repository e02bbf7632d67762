/*
 * Runs what vehicles have in common: module set-up, the hand-over between rider and vehicle,
 * steering, ground shadow, collisions and reset. Initialize collects and prepares the modules and
 * frees the body, and StartIgnition waits for that before it switches them on. Taking the controls
 * sets isControlledByPlayer, subscribes input and starts the ignition and ground routines;
 * releasing undoes this and lets the ground loop run out. Input events only store moveInput, which
 * the fixed step turns into a smoothed steering angle.
 */
#include "Scripts/Vehicle/VehicleBase.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SettingsManager.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "Scripts/Vehicle/VehicleSeatInfoBase.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using engine::Vec3;

void VehicleBase::Awake() {
    isInitialize = false;
    // Physics must not move the vehicle before its modules are ready; Initialize lifts this at its
    // end.
    if (engine::Rigidbody* body = rb.get()) body->SetKinematic(true);
}

void VehicleBase::Start() {
    // OnEnable runs before the first Start, and this flag keeps it from launching a set-up of its
    // own then.
    startedOnce_ = true;
    initRoutine_ = StartCoroutine(Initialize());
}

void VehicleBase::OnEnable() {
    // Deactivated while initialising (a quick respawn from the pool): finish the set-up now rather
    // than stay kinematic and undriveable for good.
    if (startedOnce_ && !isInitialize && initRoutine_.done()) initRoutine_ = StartCoroutine(Initialize());
}

EnterVehicleInteractable* VehicleBase::GetEnterVehicleInteractable() const {
    return enterVehicleInteractable.get();
}

float VehicleBase::CurrentSpeed() {
    engine::Rigidbody* body = rb.get();
    // Metres per second times 3.6 gives km/h, so 10 m/s reads as 36. The result is also kept in
    // currentSpeed.
    currentSpeed = body ? glm::length(body->velocity()) * 3.6f : 0.0f;
    return currentSpeed;
}

VehicleModuleBase* VehicleBase::GetVehicleModuleBase(VehicleModuleType type) const {
    // Returns the first entry of the type. A missing type is logged as an error, so ask
    // HasVehicleModule where absence is normal.
    for (const auto& [key, module] : vehicleModuleTypeDict)
        if (key == type) return module.get();
    MyCustomLogs::LogError("VehicleBase => GetVehicleModuleBase() no module of type " +
                           std::to_string(static_cast<int>(type)) + " on " + gameObject()->name());
    return nullptr;
}

bool VehicleBase::HasVehicleModule(VehicleModuleType type) const {
    // The entry must also still refer to a live module; a listed type whose module is gone counts
    // as absent.
    return std::any_of(vehicleModuleTypeDict.begin(), vehicleModuleTypeDict.end(),
                       [type](const auto& e) { return e.first == type && e.second; });
}

engine::Vec2 VehicleBase::SafeInput(engine::Vec2 v) {
    // Clamping alone would let a NaN through, and since the steering angle is built from its own
    // last value, it would never recover. An input of (2, NaN) becomes (1, 0).
    auto axis = [](float a) { return std::isfinite(a) ? std::clamp(a, -1.0f, 1.0f) : 0.0f; };
    return {axis(v.x), axis(v.y)};
}

// --- physics step ---------------------------------------------------------------------------

void VehicleBase::FixedUpdate() {
    // Both calls are virtual, and derived vehicles extend them. Steering goes first and refreshes
    // currentSpeed on the way.
    HandleSteering();
    UpdateBehaviour();
}

void VehicleBase::HandleSteering() {
    const float speed = CurrentSpeed();
    const int maxSpeed = MaxSpeed();
    // A tuning asset with no top speed steers as at top speed rather than dividing by zero.
    const float fraction = maxSpeed > 0 ? std::clamp(speed / static_cast<float>(maxSpeed), 0.0f, 1.0f) : 1.0f;
    const float steer = vehicleInfoSO ? static_cast<float>(vehicleInfoSO->steerAngle) : 0.0f;
    // Blends from the full steer angle at rest to the minimum at top speed. With 40 and 10 degrees
    // and a top speed of 100, driving at 50 allows 25.
    const float limit = steer + (MinSteerAngle() - steer) * fraction;
    const float target = moveInput.x * limit;
    const float dt = engine::Time::fixedDeltaTime();
    // Moves part of the way to the target each step. The clamp makes a large smoothing value land
    // on the target instead of swinging past it.
    currentSteerAngle += std::clamp(dt * turnSmoothValue, 0.0f, 1.0f) * (target - currentSteerAngle);
}

void VehicleBase::UpdateBehaviour() {
    // Counts down the pause between collision hits. Any value at or below zero means ready, so the
    // floor of -0.1 just stops it from falling forever.
    triggerCoolDown = std::max(triggerCoolDown - engine::Time::fixedDeltaTime(), -0.1f);
}

// --- initialisation and ignition -------------------------------------------------------------

engine::Routine VehicleBase::Initialize() {
    for (const engine::Ref<VehicleModuleBase>& ref : vehicleModuleBaseArr) {
        VehicleModuleBase* module = ref.get();
        if (!module) continue;
        // The first module of a type wins, and a later one of the same type is not listed. The
        // test also keeps a resumed set-up from listing everything again.
        const bool known = std::any_of(vehicleModuleTypeDict.begin(), vehicleModuleTypeDict.end(),
                                       [&](const auto& e) { return e.first == module->vehicleModuleType; });
        if (!known) vehicleModuleTypeDict.emplace_back(module->vehicleModuleType, ref);
    }
    // An index stays usable across the co_await, where an iterator could be left dangling if the
    // list grew meanwhile.
    for (size_t i = 0; i < vehicleModuleTypeDict.size(); ++i) {
        VehicleModuleBase* module = vehicleModuleTypeDict[i].second.get();
        // A set-up resumed after a deactivation skips the modules already done.
        if (module && !module->isInitialize) co_await module->Initialize();
    }
    // Comes after the last module is done. The flag that follows is what a waiting StartIgnition
    // looks for.
    if (engine::Rigidbody* body = rb.get()) body->SetKinematic(false);
    isInitialize = true;
    co_await engine::NextFrame{};
}

engine::Routine VehicleBase::StartIgnition() {
    ++ignitionRuns;
    MyCustomLogs::Log("StartIgnition");
    // Taken in the frame it was spawned (equipped while riding), its modules are still being set
    // up: started now, none of them would run and the vehicle would never move.
    if (!isInitialize) {
        // Ends on either condition, so a rider who leaves during the set-up does not leave this
        // waiting. In that case the modules stay untouched.
        co_await engine::WaitUntil([this] { return isInitialize || !isControlledByPlayer; });
        if (!isControlledByPlayer) co_return;
    }
    for (auto& [type, ref] : vehicleModuleTypeDict) {
        if (VehicleModuleBase* module = ref.get()) {
            module->SetEnabled(true);
            module->SetForDrive(true);
        }
    }
    // The body expects the point in its own local space, so cOM has to be a direct child of the
    // body's object for its local position to fit.
    if (engine::Rigidbody* body = rb.get(); body && cOM) body->SetCenterOfMass(cOM->localPosition());
    co_await engine::NextFrame{};
}

engine::Routine VehicleBase::StopIgnition() {
    MyCustomLogs::Log("StopIgnition()");
    // The modules stay listed, so the next ignition can switch the same ones on again without
    // another set-up.
    for (auto& [type, ref] : vehicleModuleTypeDict) {
        if (VehicleModuleBase* module = ref.get()) {
            module->SetEnabled(false);
            module->SetForDrive(false);
        }
    }
    co_await engine::NextFrame{};
}

// --- hand-over ------------------------------------------------------------------------------

void VehicleBase::EnteringVehicle(engine::Transform*, std::function<void()>,
                                  std::function<void()> onSittingSittingVehicleComplete, bool) {
    // The base version has no movement of its own and reports the rider seated at once. Vehicles
    // with an entrance play it first and call this at the end.
    if (onSittingSittingVehicleComplete) onSittingSittingVehicleComplete();
    MyCustomLogs::Log("EnteredInVehicle");
}

void VehicleBase::ExitingVehicle(engine::Transform*, std::function<void()>, std::function<void()> onExitVehicle,
                                 bool) {
    // As with entering, completion is reported immediately; any way out has to be played before
    // this call.
    if (onExitVehicle) onExitVehicle();
    MyCustomLogs::Log("ExitedVehicles");
}

void VehicleBase::TakeVehicleControls(MyCharacterController* controller, CharacterRigHandler* rig) {
    // A second take while driven would subscribe the controls twice.
    if (isControlledByPlayer) return;
    MyCustomLogs::Log("TakeVehicleControls()");
    // Has to be set before the coroutines below start: GroundDetection loops only while it is
    // true, and a StartIgnition still waiting for the set-up would give up without it.
    isControlledByPlayer = true;
    // A stick held from the last ride must not steer this one before the first new input.
    moveInput = engine::Vec2(0);
    myCharacterController = controller;
    if (VehicleSeatInfoBase* seat = vehicleInfoSeatBase.get())
        seat->AssignSeatAndSetIK(controller ? controller->transform() : nullptr, rig);
    SubscribeControls();
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(true);
    if (auto* item = minimapItem.get()) item->SetEnabled(true);
    if (MiniMapHandler* minimap = MiniMapHandler::Instance()) {
        minimap->SetMiniMap(true, minimapCamera.get());
        minimap->AddHighlightItem(minimapItem.get());
    }
    StartCoroutine(StartIgnition());
    StartCoroutine(GroundDetection());
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetVehicleControls(true);
}

void VehicleBase::ReleaseVehicleControls() {
    // Released already: a second release would reach for a driver that is gone.
    if (!isControlledByPlayer) return;
    // Nobody steers a parked vehicle: the last stick value goes with the rider.
    moveInput = engine::Vec2(0);
    // Must run while myCharacterController is still set, since it makes the driver's mesh visible
    // again. It also means that a ride ends in third person whatever view was in use.
    SetForThirdPerson();
    if (VehicleSeatInfoBase* seat = vehicleInfoSeatBase.get()) seat->ReleaseSeatAndSetIK();
    UnsubscribeConstrols();
    if (MiniMapHandler* minimap = MiniMapHandler::Instance()) {
        minimap->SetMiniMap(false, nullptr);
        minimap->RemoveHighItem(minimapItem.get());
    }
    if (auto* cam = minimapCamera.get()) cam->SetEnabled(false);
    if (auto* item = minimapItem.get()) item->SetEnabled(false);
    if (gameObject()->activeInHierarchy()) StartCoroutine(StopIgnition());
    myCharacterController = nullptr;
    MyCustomLogs::Log(std::string("isControlledByPlayer = ") + (isControlledByPlayer ? "True" : "False"));
    // Stops the GroundDetection loop at its next check, and makes an ignition that is still
    // waiting give up.
    isControlledByPlayer = false;
    if (GameplayUIManager* hud = GameplayUIManager::Instance()) hud->SetVehicleControls(false);
}

void VehicleBase::SetForFirstPerson() {
    if (MyCharacterController* driver = myCharacterController.get()) driver->SetPlayerMesh(false);
    if (engine::GameObject* hands = playerHandObj.get()) hands->SetActive(true);
    isFirstPerson = true;
    // Raised after the flag and the meshes have changed, so listeners that look at the vehicle
    // find the new view in place.
    onCameraViewChange.Invoke(true);
}

void VehicleBase::SetForThirdPerson() {
    if (MyCharacterController* driver = myCharacterController.get()) driver->SetPlayerMesh(true);
    if (engine::GameObject* hands = playerHandObj.get()) hands->SetActive(false);
    isFirstPerson = false;
    onCameraViewChange.Invoke(false);
}

void VehicleBase::SubscribeControls() {
    if (subscribed_) return;
    ControlsInputManager* hub = ControlsInputManager::Instance();
    // Without a hub subscribed_ stays false, so a later call can still try again.
    if (!hub) return;
    moveSub_ = hub->onMoveEvent.Add([this](const engine::CallbackContext& c) { OnMoveEvent(c); });
    cameraSub_ = hub->OnCameraSwitch().Add([this](const engine::CallbackContext& c) { OnCameraSwitch(c); });
    subscribed_ = true;
}

void VehicleBase::UnsubscribeConstrols() {
    if (!subscribed_) return;
    moveSub_.End();
    cameraSub_.End();
    subscribed_ = false;
}

void VehicleBase::OnMoveEvent(const engine::CallbackContext& context) {
    moveInput = SafeInput(context.ReadValue());
}

void VehicleBase::OnCameraSwitch(const engine::CallbackContext& context) {
    // Only the started phase flips the view. The other phases of the same press apply the current
    // view again, which leaves it unchanged.
    if (context.started()) isFirstPerson = !isFirstPerson;
    if (isFirstPerson)
        SetForFirstPerson();
    else
        SetForThirdPerson();
}

// --- ground, contacts, reset, fuel ------------------------------------------------------------

engine::Routine VehicleBase::GroundDetection() {
    // Lives from taking the controls to releasing them, so a parked vehicle casts no rays.
    while (isControlledByPlayer) {
        engine::Transform* root = transform();
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(root->position(), Vec3(0, -1, 0), hit, engine::Physics::kInfinity,
                                     groundLayerToDetect, engine::QueryTriggerInteraction::Ignore)) {
            distanceFromGround = hit.distance;
            isGrounded = hit.distance < 0.2f;
            if (engine::Transform* shadow = shadowHolder.get()) {
                // The test for a positive show distance also protects the division below from
                // zero.
                if (shadowShowDistance > 0 && hit.distance <= shadowShowDistance) {
                    const Vec3 p = shadow->position();
                    shadow->SetPosition(Vec3(p.x, hit.point.y, p.z));
                    // The shadow shrinks with height: with a show distance of 10, a height of 2.5
                    // gives a scale of 0.75 and a height of 10 gives 0.
                    const float s = (shadowShowDistance - hit.distance) / shadowShowDistance;
                    shadow->SetLocalScale(Vec3(s));
                    groundYPos = hit.point.y;
                } else {
                    shadow->SetLocalScale(Vec3(0));
                }
            }
        }
        if (engine::Transform* shadow = shadowHolder.get()) {
            Vec3 f = root->forward();
            f.y = 0;
            // Pointing straight up or down leaves no horizontal direction, and normalising a zero
            // vector would give NaN. The shadow then keeps its last heading.
            if (glm::length(f) > 1e-5f) shadow->SetRotation(engine::math::LookRotation(glm::normalize(f)));
        }
        co_await engine::WaitForSeconds{0.001f};
    }
}

void VehicleBase::OnCollisionStay(const engine::Collision& collision) {
    // Contacts are reported in every physics step while they last, and this lets one through per
    // quarter second. The count runs down in UpdateBehaviour, so an override that does not reach
    // the base version would block all hits after the first.
    if (triggerCoolDown > 0) return;
    triggerCoolDown = 0.25f;
    engine::GameObject* other = collision.gameObject;
    IDamagableInterface* target = other ? other->GetComponent<IDamagableInterface>() : nullptr;
    if (!target) return;
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const float speed = glm::length(body->velocity());
    if (speed <= 2.0f) return;
    // Takes the point of the other collider nearest to the vehicle's origin, or the origin itself
    // if no collider is given.
    const Vec3 hitPoint =
        collision.collider ? collision.collider->ClosestPoint(transform()->position()) : transform()->position();
    // Damage grows with momentum: 10 m/s at a mass of 200 gives 100. At 2 m/s or less nothing is
    // dealt.
    target->TakeDamage(speed * body->mass() * 0.05f, hitPoint, NatureElementType::Solid, 2.0f);
    // The amount is zero because the base version ignores it and only plays the sound and the
    // vibration.
    TakeDamage(0, hitPoint, NatureElementType::Solid, 0);
}

void VehicleBase::TakeDamage(float, Vec3, NatureElementType, float) {
    if (SoundManager* sound = SoundManager::Instance(); sound && sound->collideSoundSFX)
        sound->PlayAudioSource(sound->collideSoundSFX.get(), false, 0);
    if (SettingsManager::Instance()) SettingsManager::VibrateIfOn();
    MyCustomLogs::Log("Vehicle Taking Damage");
}

engine::Routine VehicleBase::ResetPositionCoroutine() {
    engine::Rigidbody* body = rb.get();
    if (!body) co_return;
    // Motion is cleared while the body is still dynamic, so it does not resume when the body is
    // released again.
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    body->SetKinematic(true);
    engine::Transform* t = transform();
    // Only the heading survives: a vehicle lying at (20, 90, 170) stands up at (0, 90, 0), one
    // unit higher to clear the ground.
    const float yaw = t->eulerAngles().y;
    t->SetPositionAndRotation(t->position() + Vec3(0, 1, 0), engine::math::Euler(Vec3(0, yaw, 0)));
    body->Sleep();
    co_await engine::WaitForSeconds{0.2f};
    // The reference is read again because the body may have been destroyed during the wait.
    if (engine::Rigidbody* b = rb.get()) b->SetKinematic(false);
    co_await engine::NextFrame{};
}

void VehicleBase::ResetPosition() {
    StartCoroutine(ResetPositionCoroutine());
}

void VehicleBase::RefillFuel() {
    if (auto* gearBox = GetVehicleModule<VehicleGearBoxHandler>(VehicleModuleType::GearBox))
        gearBox->RefillFuel();
}

// --- doors -------------------------------------------------------------------------------------

void VehicleBase::TurnDoor(engine::Transform* door, float angle, float seconds, std::function<void()> done) {
    // A missing door counts as already turned, so the steps chained behind it still run.
    if (!door) {
        if (done) done();
        return;
    }
    // The angle is an absolute local yaw, not an addition: 50 opens the door and 0 closes it from
    // wherever it stands.
    engine::Tweens::RotateLocal(door, engine::math::Euler(Vec3(0, angle, 0)), seconds).OnComplete([done] {
        if (done) done();
    });
}

void VehicleBase::EnterThroughDoor(engine::Transform* playerTrans, engine::Transform* door, float openAngle,
                                   std::function<void()> onSeated) {
    // The steps run over 1.75 seconds: 0.5 to open, 1.0 to move in, 0.25 to close. Each callback
    // checks the vehicle through this reference, and if it is gone the chain ends without calling
    // onSeated. playerTrans is a raw pointer and must stay valid throughout.
    engine::Ref<VehicleBase> self(this);
    engine::Ref<engine::Transform> doorRef(door);
    TurnDoor(door, openAngle, 0.5f, [self, doorRef, playerTrans, onSeated] {
        VehicleBase* v = self.get();
        if (!v) return;
        VehicleSeatInfoBase* seat = v->vehicleInfoSeatBase.get();
        // Keeps the world pose, so the move to local zero starts where the rider stands and
        // follows the seat.
        playerTrans->SetParent(seat ? seat->VehicleSeatPosTrans() : nullptr, true);
        engine::Tweens::RotateLocal(playerTrans, engine::Quat(1, 0, 0, 0), 0.5f);
        engine::Tweens::MoveLocal(playerTrans, Vec3(0), 1.0f).OnComplete([self, doorRef, playerTrans, onSeated] {
            if (!self) return;
            TurnDoor(doorRef.get(), 0, 0.25f, [self, playerTrans, onSeated] {
                // Qualified to reach the base version directly; a virtual call could land in the
                // override that began this walk and start it over.
                if (VehicleBase* vv = self.get()) vv->VehicleBase::EnteringVehicle(playerTrans, nullptr, onSeated, false);
            });
        });
    });
}
