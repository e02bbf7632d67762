/*
 * Moves relative to the camera and turns the body to the camera's forward, flattened so that
 * looking up or down does not tilt it; without a camera, Rotation does nothing.
 */
#include "Scripts/Character/Controller/FirstPersonHandler.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "engine/core/runtime.h"

void FirstPersonHandler::OnEnable() {
    Set_CurrentMovementSpeed(playerMovementSpeed);
}

void FirstPersonHandler::Movement() { MoveRelativeToCamera(); }

void FirstPersonHandler::Rotation() {
    engine::Camera* cam = _MainCamera();
    if (!cam) return;
    engine::Vec3 forward = cam->transform()->forward();
    forward.y = 0;
    RotationToTarget(forward);
}
