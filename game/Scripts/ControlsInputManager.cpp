/*
 * Connects the input actions and the finger gesture to this hub while it is enabled, and takes the
 * connections down again on disable. OnEnable claims the singleton before anything else, and
 * registered_ records that the claim succeeded; Start and OnDisable do nothing without it. Action
 * handlers forward their context to an event, while movement and drags also leave a vector for
 * code that polls. The gesture is hooked from Start the first time and from OnEnable afterwards.
 */
#include "Scripts/ControlsInputManager.h"

#include <cmath>

#include "Scripts/MyCustomLogs.h"

void ControlsInputManager::Awake() {
    notTouchingUIFingersList.reserve(16);
    // Room for the twelve bindings OnEnable makes: four actions with one phase and four with two.
    bound_.reserve(12);
}

// Finds the action by name, picks the event for the phase and keeps the subscription in bound_.
// The stored callback captures this hub, so the subscription must end before the hub goes, which
// OnDisable sees to.
void ControlsInputManager::Bind(const char* actionName, Phase phase,
                                void (ControlsInputManager::*handler)(const engine::CallbackContext&)) {
    // Without a PlayerInput every binding is skipped, just like an unknown name.
    PlayerInput* input = playerInput.get();
    engine::InputAction* action = input ? input->FindAction(actionName) : nullptr;
    if (!action) return;  // a name the asset lacks is skipped
    auto call = [this, handler](const engine::CallbackContext& ctx) { (this->*handler)(ctx); };
    engine::Event<const engine::CallbackContext&>& ev =
        phase == Phase::Started ? action->started
                                : (phase == Phase::Performed ? action->performed : action->canceled);
    bound_.push_back(ev.Add(call));
}

void ControlsInputManager::OnEnable() {
    // A duplicate leaves before registered_ is set, so its own OnDisable will not switch off touch
    // or bindings it never made.
    if (!ClaimInstanceOrDestroy()) return;
    registered_ = true;
    transform()->SetParent(nullptr, true);
    if (engine::InputSystem* in = engine::InputSystem::Current()) {
        in->EnableExtendedTouch();
        // Remembered so that OnDisable undoes the enabling once, and only if it took place.
        touchEnabled_ = true;
    }
    Bind("Movement", Phase::Performed, &ControlsInputManager::PlayerMovement);
    Bind("EnterVehicle", Phase::Started, &ControlsInputManager::EnterVehicle);
    Bind("ExitVehicle", Phase::Started, &ControlsInputManager::ExitVehicle);
    Bind("PickNDrop", Phase::Started, &ControlsInputManager::PickNDrop);
    // Brake, Nos, Wheelie and CameraSwitch are bound to both start and cancel. Their listeners get
    // press and release through one event and have to tell them apart by the context.
    Bind("Brake", Phase::Started, &ControlsInputManager::Brake);
    Bind("Brake", Phase::Canceled, &ControlsInputManager::Brake);
    Bind("Nos", Phase::Started, &ControlsInputManager::Nos);
    Bind("Nos", Phase::Canceled, &ControlsInputManager::Nos);
    Bind("Wheelie", Phase::Started, &ControlsInputManager::Wheelie);
    Bind("Wheelie", Phase::Canceled, &ControlsInputManager::Wheelie);
    Bind("CameraSwitch", Phase::Started, &ControlsInputManager::CameraSwitch);
    Bind("CameraSwitch", Phase::Canceled, &ControlsInputManager::CameraSwitch);
    // Enabled again after its first frame: the gesture hook comes back with the bindings.
    if (started()) HookGesture();
}

void ControlsInputManager::Start() {
    if (registered_) HookGesture();
}

void ControlsInputManager::HookGesture() {
    // Guards against a second subscription, which would process each finger update twice.
    if (gesture_.active()) return;
    if (engine::InputSystem* in = engine::InputSystem::Current())
        gesture_ = in->onFingersUpdate.Add([this](const std::vector<engine::Finger>& f) { SwipeDetected(f); });
}

void ControlsInputManager::OnDisable() {
    if (!registered_) return;
    if (touchEnabled_) {
        // The input system is fetched again because it may be gone by now; the flag is cleared
        // either way.
        if (engine::InputSystem* in = engine::InputSystem::Current()) in->DisableExtendedTouch();
        touchEnabled_ = false;
    }
    // Leaves the subscription inactive, so HookGesture can connect again on the next enable.
    gesture_.End();
    // Ending a binding whose action has already gone with its input component does nothing.
    bound_.clear();
    registered_ = false;
}

void ControlsInputManager::Update() {
    engine::InputSystem* in = engine::InputSystem::Current();
    // The gesture hook runs only while fingers touch, so without this the last drag would go on
    // turning the camera after the final finger lifts.
    if (!in || in->FingerCount() == 0) lookInput = engine::Vec2(0);
}

void ControlsInputManager::PlayerMovement(const engine::CallbackContext& ctx) {
    // Listeners still read the previous vector while the event runs.
    onMoveEvent.Invoke(ctx);
    const engine::Vec2 v = ctx.ReadValue();
    // One NaN or infinite component discards the whole vector, which keeps it out of the
    // character's position.
    moveInput = std::isfinite(v.x) && std::isfinite(v.y) ? v : engine::Vec2(0);
}

void ControlsInputManager::EnterVehicle(const engine::CallbackContext& ctx) {
    if (onEnterVehicle.HasListeners()) onEnterVehicle.Invoke(ctx);
}
void ControlsInputManager::ExitVehicle(const engine::CallbackContext& ctx) {
    if (onExitVehicle.HasListeners()) onExitVehicle.Invoke(ctx);
}
void ControlsInputManager::PickNDrop(const engine::CallbackContext& ctx) {
    MyCustomLogs::Log("PickNDrop");
    onPickNDrop.Invoke(ctx);
}
void ControlsInputManager::Brake(const engine::CallbackContext& ctx) {
    if (onBrake.HasListeners()) onBrake.Invoke(ctx);
}
void ControlsInputManager::Nos(const engine::CallbackContext& ctx) {
    if (onNos.HasListeners()) onNos.Invoke(ctx);
}
void ControlsInputManager::Wheelie(const engine::CallbackContext& ctx) {
    if (onWheelie.HasListeners()) onWheelie.Invoke(ctx);
}
void ControlsInputManager::CameraSwitch(const engine::CallbackContext& ctx) {
    if (onCameraSwitch.HasListeners()) onCameraSwitch.Invoke(ctx);
}

void ControlsInputManager::SwipeDetected(const std::vector<engine::Finger>& fingers) {
    // Every free finger counts; the list keeps its room once grown, so steady frames allocate nothing.
    for (const engine::Finger& f : fingers)
        if (!f.startedOverUI) notTouchingUIFingersList.push_back(f);
    // When every finger began on the UI there is no drag: the look vector becomes zero and
    // onSwipeScreen stays silent. This also rules out a division by zero below.
    if (notTouchingUIFingersList.empty()) {
        lookInput = engine::Vec2(0);
        return;
    }
    engine::Vec2 sum(0);
    for (const engine::Finger& f : notTouchingUIFingersList) sum += f.screenPos - f.lastScreenPos;
    // The mean keeps a drag with several fingers from turning faster: movements of (10, 0) and (4,
    // 6) sum to (14, 6) and give (7, 3).
    lookInput = sum / static_cast<float>(notTouchingUIFingersList.size());
    if (!std::isfinite(lookInput.x) || !std::isfinite(lookInput.y)) lookInput = engine::Vec2(0);
    // Emptied before listeners run, since fingers left in the list would be counted again in the
    // next update.
    notTouchingUIFingersList.clear();
    onSwipeScreen.Invoke(lookInput);
}
