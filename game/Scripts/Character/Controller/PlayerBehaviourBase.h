#pragma once
// Base of the on-foot behaviours. A behaviour keeps no walking state of its own: its accessors act
// on the walking character's fields.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"

class CharacterAnimationHandler;
class MyCharacterController;

class PlayerBehaviourBase : public engine::Component {
public:
    float playerRotationSpeed = 500.0f;
    float playerMovementSpeed = 1.0f;
    float cameraHorizontalRotationSpeed = 2.0f;
    float cameraVerticalRotationSpeed = 0.05f;
    bool isInitialze = false;

    // The physics step: ground, gravity, animation, turning and camera, once set up and in control.
    void CustomFixedUpdate();
    void DetectGround();

    virtual void UpdateMovmementAnimation();
    virtual void HandlerGravity();
    virtual void RootMovement(engine::Vec3 deltaPos) {}
    virtual void Movement() {}
    virtual void Rotation() {}
    virtual void RotationToTarget(engine::Vec3 targetDir);
    virtual void CameraRotation();

    void Start() override { isInitialze = true; }

    // Accessors on MyCharacterController::Instance (neutral values while there is none).
    bool _IsGrounded() const;
    bool _StopMovement() const;
    bool _StopRotation() const;
    engine::Vec3 _GroundPositionOffset() const;
    float _SphereRadius() const;
    float _GravityOffsetValue() const;
    void Set_GravityOffsetValue(float v);
    float _Gravity() const;
    engine::LayerMask _GroundLayerToDetect() const;
    engine::Vec2 _CameraRotationSmoothValue() const;
    float _CurrentMovementSpeed() const;
    void Set_CurrentMovementSpeed(float v);
    CharacterAnimationHandler* _CharacterAnimationHandler() const;
    engine::Camera* _MainCamera() const;
    engine::Vec2 MoveInput() const;
    // Moves the mover along the camera's ground-plane axes at the current speed, with gravity.
    void MoveRelativeToCamera();
    engine::CharacterController* _CharacterController() const;
    bool IsPlayerActive() const;
    // The input hub's look vector, or (0, 0) without a live hub.
    engine::Vec2 _LookInput() const;
};
