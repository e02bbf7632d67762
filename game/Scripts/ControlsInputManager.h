#pragma once
// The gameplay scene's input hub: turns the eight named actions and screen drags into the events
// the rest of the game listens to, and keeps the movement and look vectors.
#include <vector>

#include "Scripts/Bridge/PlayerInput.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

using InputCallbackContext = engine::CallbackContext;
using InputEvent = engine::Event<const engine::CallbackContext&>;

class ControlsInputManager : public engine::Component, public engine::Singleton<ControlsInputManager> {
public:
    engine::Ref<PlayerInput> playerInput;
    InputEvent onMoveEvent;
    InputEvent onEnterVehicle;
    InputEvent onExitVehicle;
    InputEvent onPickNDrop;
    InputEvent onWheelie;
    InputEvent onBrake;
    InputEvent onNos;
    engine::Event<engine::Vec2> onSwipeScreen;

    InputEvent& OnPickNDrop() { return onPickNDrop; }
    InputEvent& OnCameraSwitch() { return onCameraSwitch; }
    engine::Vec2 _MoveInput() const { return moveInput; }
    engine::Vec2 _LookInput() const { return lookInput; }

    void PlayerMovement(const engine::CallbackContext& ctx);
    void EnterVehicle(const engine::CallbackContext& ctx);
    void ExitVehicle(const engine::CallbackContext& ctx);
    void PickNDrop(const engine::CallbackContext& ctx);
    void Brake(const engine::CallbackContext& ctx);
    void Nos(const engine::CallbackContext& ctx);
    void Wheelie(const engine::CallbackContext& ctx);
    void CameraSwitch(const engine::CallbackContext& ctx);
    // The gesture hook: once a frame while fingers touch the screen.
    void SwipeDetected(const std::vector<engine::Finger>& fingers);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Phase { Started, Performed, Canceled };
    void Bind(const char* actionName, Phase phase,
              void (ControlsInputManager::*handler)(const engine::CallbackContext&));
    void HookGesture();

    InputEvent onCameraSwitch;
    engine::Vec2 moveInput{0, 0};
    engine::Vec2 lookInput{0, 0};
    std::vector<engine::Finger> notTouchingUIFingersList;
    // What this hub bound, so a duplicate that destroys itself undoes nothing of the live one's.
    std::vector<engine::Subscription> bound_;
    engine::Subscription gesture_;
    bool registered_ = false;
    bool touchEnabled_ = false;
};
