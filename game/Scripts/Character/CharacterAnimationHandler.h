#pragma once
// The walking player's animator driver: movement, grounded, holding and vehicle-type parameters,
// the root motion relayed to the walking character, and the footstep sounds.
#include <functional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/core/visual.h"

class CharacterAnimationHandler : public engine::Component,
                                  public engine::AnimatorListener,
                                  public engine::Singleton<CharacterAnimationHandler> {
public:
    engine::Ref<engine::Animator> animator;
    std::string movmenetMagnitudeAnimation = "MovementMagnitude";
    std::string movementHorizontalAnimation = "Horizontal";
    std::string movmenetVerticalAnimation = "Vertical";
    std::string isGroundedAnimation = "IsGrounded";
    std::string holdItemInHandAnimation = "HoldingItem";
    std::string vehicleTypeIndexAnimation = "VehicleTypeIndex";
    int upperBodyLayerIndex = 1;
    float animationTransitionSpeed = 10.0f;
    std::function<void(engine::Vec3)> onRootMotionPositionUpdate;

    std::function<void(engine::Vec3)>& OnRootMotionPositionUpdate() { return onRootMotionPositionUpdate; }

    // Readers of the walking character (neutral values while there is none).
    engine::Vec2 _MoveInput() const;
    bool _IsSprinting() const;
    bool _IsGrounded() const;
    engine::Camera* _MainCamera() const;
    bool OverrideUserInput() const;
    bool _StopMovement() const;
    void Set_StopMovement(bool value);
    bool _StopRotation() const;
    void Set_StopRotation(bool value);

    void SetMovementAnimation(engine::Vec2 moveInput);
    void SetHoldItemInHand(bool state);
    void SetVehicleTypeIndex(int vehicleTypeIndex);
    void LeftFoot();
    void RightFoot();

    void Awake() override;
    void LateUpdate() override;
    void OnAnimatorMove() override;
    void OnAnimationEvent(std::string_view name, int intParameter) override;

private:
    // Parameter ids, looked up once the animator has its graph (-1: the graph lacks it).
    void ResolveIds();
    bool idsResolved_ = false;
    const engine::AnimatorGraph* idsFor_ = nullptr;
    int magnitudeId_ = -1, horizontalId_ = -1, verticalId_ = -1, groundedId_ = -1, holdingId_ = -1,
        vehicleTypeId_ = -1;
};
