/*
 * Carries out the shared part of an on-foot physics step and gives behaviours their access to the
 * character's state. The character is looked up through the singleton on every use, so nothing
 * here holds a pointer to it between calls, and without one the methods return early or give
 * neutral values. The step itself does not move the body: it prepares the fall speed and the
 * facing, and MoveRelativeToCamera or an override of RootMovement passes the displacement to the
 * mover.
 */
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"

#include <cmath>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "engine/core/runtime.h"

namespace {
MyCharacterController* Player() {
    return MyCharacterController::Instance();
}
}  // namespace

// The order matters: HandlerGravity reads the isGrounded that DetectGround has just written, and
// would otherwise act on the previous step's ground. isInitialze is set in Start, so a behaviour
// that has not started yet does nothing.
void PlayerBehaviourBase::CustomFixedUpdate() {
    MyCharacterController* p = Player();
    if (!isInitialze || !p || !p->isPlayerActive) return;
    DetectGround();
    HandlerGravity();
    UpdateMovmementAnimation();
    Rotation();
    CameraRotation();
}

void PlayerBehaviourBase::DetectGround() {
    MyCharacterController* p = Player();
    if (!p) return;
    // The ground flag is true when a sphere around the offset position touches the chosen layers,
    // so a larger radius reports ground from further away.
    p->isGrounded = engine::Physics::CheckSphere(p->transform()->position() + p->groundPositionOffset,
                                                 p->sphereRadius, p->groundLayerToDetect);
}

void PlayerBehaviourBase::HandlerGravity() {
    MyCharacterController* p = Player();
    if (!p || !p->handleGravity) return;
    // The fall speed is capped at 2 m/s, and 2 m/s holds the character to the ground.
    constexpr float kCap = -2.0f;
    // From rest, with gravity -9.81 and a 0.02 s step, the speed is -1.962 after ten steps; the
    // eleventh would give -2.158 and is held at -2.
    p->gravityOffsetValue += p->gravity * engine::Time::fixedDeltaTime();
    if (p->gravityOffsetValue < kCap) p->gravityOffsetValue = kCap;
    // Replaces whatever was accumulated, even an upward speed set through Set_GravityOffsetValue,
    // as long as the ground check still succeeds.
    if (p->isGrounded) p->gravityOffsetValue = kCap;
}

void PlayerBehaviourBase::UpdateMovmementAnimation() {
    MyCharacterController* p = Player();
    if (!p) return;
    const engine::Vec2 move = p->_MoveInput();
    if (CharacterAnimationHandler* a = CharacterAnimationHandler::Instance()) a->SetMovementAnimation(move);
}

// Turns the body by a limited amount per call, so a large change of direction takes several steps.
void PlayerBehaviourBase::RotationToTarget(engine::Vec3 targetDir) {
    MyCharacterController* p = Player();
    if (!p) return;
    engine::Transform* t = p->transform();
    const engine::Quat current = t->rotation();
    engine::Quat target;
    // A vector near zero has no usable heading for LookRotation. ThirdPersonHandler passes either
    // a unit vector or zero, so here this separates a pushed stick from a released one.
    if (glm::length(targetDir) > 0.1f) {
        target = engine::math::LookRotation(targetDir, engine::Vec3(0, 1, 0));
    } else {
        // Keep the yaw; pitch and roll level out.
        target = engine::math::Euler(0.0f, t->eulerAngles().y, 0.0f);
    }
    // A quaternion and its negative describe the same rotation, hence the absolute value. Once the
    // two are practically equal, the target is set exactly and the turn ends.
    if (std::fabs(engine::math::Dot(current, target)) > 0.999999f) {
        t->SetRotation(target);
        return;
    }
    // Unscaled time keeps the turning rate independent of the time scale. With the default speed
    // and a 0.02 s delta the limit is 500 * 0.02 = 10 per call.
    t->SetRotation(engine::math::RotateTowards(current, target,
                                               playerRotationSpeed * engine::Time::unscaledDeltaTime()));
}

void PlayerBehaviourBase::CameraRotation() {
    MyCharacterController* p = Player();
    if (!p) return;
    const engine::Vec2 look = _LookInput();
    // Stored before the rig is looked up, so the value stays current even when there is no camera
    // rig.
    p->cameraRotationSmoothValue = look;
    CameraSwitcher* s = CameraSwitcher::Instance();
    engine::VirtualCamera* rig = s ? s->ThirPersonCamera() : nullptr;
    if (!rig) return;
    rig->xAxis.inputValue = look.x * cameraHorizontalRotationSpeed;
    // The vertical axis is inverted and far less sensitive: with the default speeds a look of (10,
    // 4) gives 20 on x and -0.2 on y.
    rig->yAxis.inputValue = -look.y * cameraVerticalRotationSpeed;
}

bool PlayerBehaviourBase::_IsGrounded() const {
    return Player() && Player()->isGrounded;
}
bool PlayerBehaviourBase::_StopMovement() const {
    return Player() && Player()->stopMovement;
}
bool PlayerBehaviourBase::_StopRotation() const {
    return Player() && Player()->stopRotation;
}
engine::Vec3 PlayerBehaviourBase::_GroundPositionOffset() const {
    return Player() ? Player()->groundPositionOffset : engine::Vec3(0);
}
float PlayerBehaviourBase::_SphereRadius() const {
    return Player() ? Player()->sphereRadius : 0.0f;
}
float PlayerBehaviourBase::_GravityOffsetValue() const {
    return Player() ? Player()->gravityOffsetValue : 0.0f;
}
// Without a character the value is dropped, not kept for later.
void PlayerBehaviourBase::Set_GravityOffsetValue(float v) {
    if (Player()) Player()->gravityOffsetValue = v;
}
float PlayerBehaviourBase::_Gravity() const {
    return Player() ? Player()->gravity : 0.0f;
}
engine::LayerMask PlayerBehaviourBase::_GroundLayerToDetect() const {
    return Player() ? Player()->groundLayerToDetect : 0u;
}
engine::Vec2 PlayerBehaviourBase::_CameraRotationSmoothValue() const {
    return Player() ? Player()->cameraRotationSmoothValue : engine::Vec2(0);
}
float PlayerBehaviourBase::_CurrentMovementSpeed() const {
    return Player() ? Player()->currentMovementSpeed : 0.0f;
}
void PlayerBehaviourBase::Set_CurrentMovementSpeed(float v) {
    if (Player()) Player()->currentMovementSpeed = v;
}
CharacterAnimationHandler* PlayerBehaviourBase::_CharacterAnimationHandler() const {
    return Player() ? Player()->characterAnimationHandler.get() : nullptr;
}
engine::Camera* PlayerBehaviourBase::_MainCamera() const {
    return Player() ? Player()->mainCamera.get() : nullptr;
}
engine::Vec2 PlayerBehaviourBase::MoveInput() const {
    return Player() ? Player()->_MoveInput() : engine::Vec2(0);
}
engine::CharacterController* PlayerBehaviourBase::_CharacterController() const {
    return Player() ? Player()->characterController.get() : nullptr;
}
bool PlayerBehaviourBase::IsPlayerActive() const {
    return Player() && Player()->isPlayerActive;
}
engine::Vec2 PlayerBehaviourBase::_LookInput() const {
    ControlsInputManager* hub = ControlsInputManager::Instance();
    return hub ? hub->_LookInput() : engine::Vec2(0);
}

// Needs both mover and camera; without either the body does not move at all, not even downwards.
void PlayerBehaviourBase::MoveRelativeToCamera() {
    engine::CharacterController* mover = _CharacterController();
    engine::Camera* cam = _MainCamera();
    if (!mover || !cam) return;
    const engine::Vec2 in = MoveInput();
    engine::Vec3 dir = cam->transform()->forward() * in.y + cam->transform()->right() * in.x;
    // Flattened but not normalised, so the stick's deflection still scales the speed: half a push
    // gives half the distance.
    dir.y = 0;
    const float step = engine::Time::fixedDeltaTime();
    // The walking speed scales only the horizontal part. Move is called with a centred stick too,
    // because the fall speed must still be applied.
    mover->Move(dir * _CurrentMovementSpeed() * step + engine::Vec3(0, _GravityOffsetValue() * step, 0));
}
