/*
 * Holds the walking state that the on-foot behaviours share: they read and write these public
 * fields through the singleton instance, so a fall speed or ground flag outlives a change of
 * behaviour. In a physics step PlayerBehaviourBase first refreshes isGrounded, then
 * gravityOffsetValue, which depends on it. The movement code turns that value and
 * currentMovementSpeed into a displacement of characterController. isPlayerActive gates the whole
 * step, while stopRotation and handleGravity each hold back one part of it. Vehicle hand-overs are
 * tracked apart from this, in handOverState.
 */
#pragma once
// The walking courier: owns the mover, animation, rig, interaction scan and item holder, runs the
// active on-foot behaviour each physics step, and takes and gives up control on foot.
#include <functional>

#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "Scripts/IDamagableInterface.h"
#include "engine/anim/rig.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"

// These classes are only declared here, so a source file that calls into one of them has to
// include its header itself.
class PlayerBehaviourBase;
class CharacterAnimationHandler;
class CharacterRigHandler;
class PlayerInteractionHandler;
class PlayerItemHolder;
namespace engine {
class MiniMapItem;
class MiniMapCamera;
}  // namespace engine
class EnterVehicleInteractable;
class VehicleBase;

class MyCharacterController : public engine::Component,
                              public IDamagableInterface,
                              public engine::Singleton<MyCharacterController> {
public:
    PlayerInfoSO* heroStats = nullptr;
    engine::Ref<PlayerBehaviourBase> thirdPersonHandler;
    engine::Ref<PlayerBehaviourBase> firstPersonHandler;
    engine::Ref<engine::CharacterController> characterController;
    engine::Ref<CharacterAnimationHandler> characterAnimationHandler;
    engine::Ref<engine::MiniMapItem> minimapItem;
    engine::Ref<engine::MiniMapCamera> minimapCamera;
    engine::Ref<PlayerInteractionHandler> playerInteractionHandler;
    engine::Ref<PlayerItemHolder> playerItemHolder;
    engine::Ref<CharacterRigHandler> characterRigHandler;
    engine::Ref<engine::GameObject> playerMeshObj;

    engine::LayerMask groundLayerToDetect = 0;
    // Added to the character's world position as it is, so the centre of the ground check does not
    // turn with the body.
    engine::Vec3 groundPositionOffset{0, 0, 0};
    float sphereRadius = 1.0f;
    // An acceleration, negative for down: with a 0.02 s step each step adds -9.81 * 0.02, about
    // -0.196, to gravityOffsetValue.
    float gravity = -9.81f;

    engine::Ref<engine::Camera> mainCamera;
    // Vertical speed, negative while falling. The movement code multiplies it by the step, so -2
    // over 0.02 s lowers the body by 0.04.
    float gravityOffsetValue = 0;
    bool isGrounded = false;
    // Factor on horizontal movement only. It starts at 0, which allows no walking until a
    // behaviour sets it, as ThirdPersonHandler does when enabled.
    float currentMovementSpeed = 0;
    // The last look vector, stored by CameraRotation without any smoothing.
    engine::Vec2 cameraRotationSmoothValue{0, 0};
    bool stopMovement = false;
    // Stops the third-person body from turning; the camera still follows the look input.
    bool stopRotation = false;
    bool overrideUserInput = false;
    // While false, gravityOffsetValue is no longer updated, but the movement code keeps applying
    // the value it last had.
    bool handleGravity = true;
    bool isSprinting = false;
    // While false, CustomFixedUpdate returns at once, so isGrounded and gravityOffsetValue keep
    // their last values.
    bool isPlayerActive = false;
    engine::Vec2 moveInput{0, 0};
    std::function<void()> onCloseCurrentBehaviour;
    engine::Ref<PlayerBehaviourBase> currentPlayerBehaviourBase;

    // The movement vector: frozen while overrideUserInput is set, else the hub's (or (0, 0)).
    engine::Vec2 _MoveInput();
    bool _StopMovement() const { return stopMovement; }
    void Set_StopMovement(bool value) { stopMovement = value; }
    bool _StopRotation() const { return stopRotation; }
    void Set_StopRotation(bool value) { stopRotation = value; }
    bool _HandleGravity() const { return handleGravity; }
    void Set_HandleGravity(bool value) { handleGravity = value; }
    bool IsSprinting() const { return isSprinting; }
    void SetIsSprinting(bool value) { isSprinting = value; }
    bool IsGrounded() const { return isGrounded; }
    void SetIsGrounded(bool value) { isGrounded = value; }
    bool OverrideUserInput() const { return overrideUserInput; }
    bool IsPlayerActive() const { return isPlayerActive; }
    PlayerBehaviourBase* _ThirdPersonBehaviour() const;
    PlayerBehaviourBase* _FirstPersonBehaviour() const;
    PlayerInfoSO* PlayerInfOStats() const { return heroStats; }
    CharacterRigHandler* GetCharacterRigHandler() const;
    PlayerInteractionHandler* GetPlayerInteractionHandler() const;
    PlayerItemHolder* GetPlayerItemHolder() const;
    engine::Transform* GetItemHoldingParentTrans() const;
    engine::MultiAimConstraint* _SpineMultiAimConstraint() const;
    // Returns the slot itself, so assigning to it replaces the previous callback. An empty
    // std::function throws when called, so test it first.
    std::function<void()>& OnCloseCurrentBehaviour() { return onCloseCurrentBehaviour; }
    engine::VirtualCamera* ThirdPersonCamera() const;

    // Start-up, awaited by the gameplay start-up: camera, item holder, control on foot.
    engine::Routine Initialize();
    void SetMainPlayerControls();
    void RemoveMainPlayerControls();
    void SwitchToThirdPerson();
    void SwitchToFirstPerson();
    void SetPlayerMesh(bool state);
    void OnRootMotionPositionChange(engine::Vec3 deltaPos);

    // Getting into a vehicle and out of it behind the HUD's fade; one hand-over at a time.
    void OnEnterVehicle(EnterVehicleInteractable* enterVehicleComponent, bool skipTransition, bool useTransitionPanel);
    void OnExitVehicle(EnterVehicleInteractable* enterVehicleComponent, bool skipTransition, bool useTransitionPanel);
    enum class HandOverState { OnFoot, Entering, Seated, Exiting };
    HandOverState handOverState = HandOverState::OnFoot;
    // True only in the two passing states. It is never true together with IsSeated, and both are
    // false on foot.
    bool IsHandingOver() const {
        return handOverState == HandOverState::Entering || handOverState == HandOverState::Exiting;
    }
    bool IsSeated() const { return handOverState == HandOverState::Seated; }
    // Damage has no effect on the walking character; the empty body only satisfies the interface.
    void TakeDamage(float damageValue, engine::Vec3 hitPoint, NatureElementType hitElement,
                    float stunDuration) override {}

    void Awake() override;
    void FixedUpdate() override;

private:
    void SwitchTo(PlayerBehaviourBase* behaviour);
    // The Ref comes by value, so the routine works on its own handle and not on a reference into
    // its caller.
    engine::Routine GetIn(engine::Ref<VehicleBase> vehicle, bool skipTransition, bool useTransitionPanel);
    engine::Routine GetOut(engine::Ref<EnterVehicleInteractable> point, bool useTransitionPanel);
    void BackOnFoot(bool useTransitionPanel);
    uint64_t handOver_ = 0;  // counts hand-overs, so a callback of an older one does nothing
    bool rootMotionSubscribed_ = false;
};
