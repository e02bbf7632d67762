/*
 * Turns animation root motion and the stick into movement and facing for the third-person view,
 * using the speed, fall speed and camera held by the character.
 */
#include "Scripts/Character/Controller/ThirdPersonHandler.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "engine/core/runtime.h"

void ThirdPersonHandler::OnEnable() {
    // The speed lives on the character and is shared between behaviours, so this one writes its
    // own value when it takes over.
    Set_CurrentMovementSpeed(playerMovementSpeed);
}
void ThirdPersonHandler::OnDisable() {
    Set_CurrentMovementSpeed(playerMovementSpeed);
}

void ThirdPersonHandler::RootMovement(engine::Vec3 deltaPos) {
    engine::CharacterController* mover = _CharacterController();
    if (!mover) return;
    // The animation's own vertical motion is dropped; the fall speed moves the body up and down.
    const float step = engine::Time::fixedDeltaTime();
    const float speed = _CurrentMovementSpeed();
    mover->Move(
        engine::Vec3(deltaPos.x * speed * step, _GravityOffsetValue() * step, deltaPos.z * speed * step));
}

void ThirdPersonHandler::Movement() { MoveRelativeToCamera(); }

void ThirdPersonHandler::Rotation() {
    if (_StopRotation()) return;
    engine::Camera* cam = _MainCamera();
    if (!cam) return;
    const engine::Vec2 in = MoveInput();
    engine::Vec3 dir = cam->transform()->forward() * in.y + cam->transform()->right() * in.x;
    dir.y = 0;
    const float len = glm::length(dir);
    // Only the direction counts for turning, so a slight push turns as fast as a full one. The
    // length test avoids dividing by zero, and the zero vector makes RotationToTarget keep the
    // yaw.
    dir = len > 0.00001f ? dir / len : engine::Vec3(0);
    RotationToTarget(dir);
}
