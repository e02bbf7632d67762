#pragma once
// The walking courier as designers would author it: the character on the humanoid skeleton, its
// animation graph, mover, rig and hand anchor; the camera rigs; the input hub with its bindings;
// the on-foot on-screen controls; and colliders for the city so there is ground to walk on.
#include <memory>

#include "engine/anim/graph.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class MyCharacterController;
class CameraSwitcher;
class ControlsInputManager;
class PlayerInput;

namespace content {

// The project's layers: 8 "Player", 9 "Interactable" (what the interaction scan looks for),
// 10 "VehicleComponent", 11 "WheelCollider", 12 "Ground" (the city's ground and pavement slabs,
// which the courier stands on and the camera cone looks past). Safe to call again.
void RegisterGameLayers();
inline constexpr int kPlayerLayer = 8;
inline constexpr int kInteractableLayer = 9;
inline constexpr int kVehicleComponentLayer = 10;
inline constexpr int kWheelColliderLayer = 11;
inline constexpr int kGroundLayer = 12;
// What keeps the camera rigs out: buildings and the ground, not the courier, vehicles or pick-ups.
engine::LayerMask CameraSolidLayers();

// The courier's animation graph: a locomotion blend on "MovementMagnitude" (idle 0, walk 0.5,
// run 1), fall and seated poses, and an upper-body holding layer (index 1).
std::shared_ptr<const engine::AnimatorGraph> CourierAnimatorGraph();
// The scene value of the on-foot behaviour's playerMovementSpeed: the root motion is multiplied by
// the physics step and by this, so 1 / step plays the clips at their own pace.
inline constexpr float kCourierMovementSpeed = 50.0f;

// The eight actions with their keyboard, gamepad and on-screen bindings.
void AddCourierActions(PlayerInput& input);

struct Courier {
    engine::GameObject* player = nullptr;
    MyCharacterController* controller = nullptr;
    CameraSwitcher* cameras = nullptr;
    ControlsInputManager* hub = nullptr;
};

// The input hub with its action set; then the camera rigs with the rendering camera (cone detector
// on it); then the courier at the pose, under parent.
ControlsInputManager* BuildControlsInput();
CameraSwitcher* BuildCameraRigs(const engine::Vec3& playerPosition, const engine::Quat& playerRotation);
engine::GameObject* BuildCourierCharacter(engine::Transform* parent, const engine::Vec3& position,
                                          const engine::Quat& rotation);
Courier BuildCourier(engine::Transform* parent, const engine::Vec3& position, const engine::Quat& rotation);

// The on-foot on-screen joystick and buttons, bound to the same actions and marked with their HUD
// button types, and the aiming dot (a child named kAimDotName with an Image): a control group under
// parent, or with no parent on a canvas of its own.
inline constexpr const char* kAimDotName = "AimDot";
inline constexpr const char* kOnFootControlsName = "PlayerControls";
engine::GameObject* BuildOnFootControls(engine::Transform* parent = nullptr);

// Static colliders for the city's ground and collision boxes (once per city root).
void AddCityColliders(engine::GameObject* cityRoot);

// The on-screen control names the actions are bound to.
inline constexpr const char* kStickControl = "OnScreen/LeftStick";

}  // namespace content
