#include "Scripts/Character/Controller/FirstPersonHandler.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "engine/core/runtime.h"

void FirstPersonHandler::OnEnable() {
    Set_CurrentMovementSpeed(playerMovementSpeed);
}

void FirstPersonHandler::Movement() {
    engine::CharacterController* mover = _CharacterController();
    engine::Camera* cam = _MainCamera();
    if (!mover || !cam) return;
    const engine::Vec2 in = MoveInput();
    engine::Vec3 dir = cam->transform()->forward() * in.y + cam->transform()->right() * in.x;
    dir.y = 0;
    const float step = engine::Time::fixedDeltaTime();
    mover->Move(dir * _CurrentMovementSpeed() * step + engine::Vec3(0, _GravityOffsetValue() * step, 0));
}

void FirstPersonHandler::Rotation() {
    engine::Camera* cam = _MainCamera();
    if (!cam) return;
    engine::Vec3 forward = cam->transform()->forward();
    forward.y = 0;
    RotationToTarget(forward);
}
