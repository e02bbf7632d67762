/*
 * Feeds the animator from the walking character and passes the animator's output back. Movement,
 * holding and vehicle type are pushed in by callers, while the grounded flag is polled in
 * LateUpdate. Parameter writes go through ids that ResolveIds caches per graph. In the other
 * direction, root motion goes to a single callback and foot events become sounds. The controller
 * is looked up on each call, so it may appear or vanish at any time.
 */
#include "Scripts/Character/CharacterAnimationHandler.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/SoundManager.h"
#include "engine/core/runtime.h"

void CharacterAnimationHandler::Awake() {
    ClaimInstance();
}

void CharacterAnimationHandler::ResolveIds() {
    engine::Animator* a = animator.get();
    const engine::AnimatorGraph* g = a ? a->graph() : nullptr;
    // The ids are kept until the animator has another graph, so changing a parameter name string
    // alone has no effect after the first lookup. The flag is needed beside the pointer because
    // idsFor_ starts null, which is also the value for an animator without a graph.
    if (idsResolved_ && g == idsFor_) return;
    idsFor_ = g;
    idsResolved_ = true;
    if (!a) return;
    // An unknown name gives -1, which the animator ignores: a graph without a parameter does nothing.
    magnitudeId_ = a->ParameterId(movmenetMagnitudeAnimation);
    horizontalId_ = a->ParameterId(movementHorizontalAnimation);
    verticalId_ = a->ParameterId(movmenetVerticalAnimation);
    groundedId_ = a->ParameterId(isGroundedAnimation);
    holdingId_ = a->ParameterId(holdItemInHandAnimation);
    vehicleTypeId_ = a->ParameterId(vehicleTypeIndexAnimation);
}

engine::Vec2 CharacterAnimationHandler::_MoveInput() const {
    MyCharacterController* c = MyCharacterController::Instance();
    // This also refreshes the controller's stored moveInput, unless its input is overridden.
    return c ? c->_MoveInput() : engine::Vec2(0);
}
bool CharacterAnimationHandler::_IsSprinting() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c && c->isSprinting;
}
bool CharacterAnimationHandler::_IsGrounded() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c && c->isGrounded;
}
engine::Camera* CharacterAnimationHandler::_MainCamera() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c ? c->mainCamera.get() : nullptr;
}
bool CharacterAnimationHandler::OverrideUserInput() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c && c->overrideUserInput;
}
bool CharacterAnimationHandler::_StopMovement() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c && c->stopMovement;
}
void CharacterAnimationHandler::Set_StopMovement(bool value) {
    if (MyCharacterController* c = MyCharacterController::Instance()) c->stopMovement = value;
}
bool CharacterAnimationHandler::_StopRotation() const {
    MyCharacterController* c = MyCharacterController::Instance();
    return c && c->stopRotation;
}
void CharacterAnimationHandler::Set_StopRotation(bool value) {
    if (MyCharacterController* c = MyCharacterController::Instance()) c->stopRotation = value;
}

void CharacterAnimationHandler::SetMovementAnimation(engine::Vec2 moveInput) {
    engine::Animator* a = animator.get();
    if (!a) return;
    ResolveIds();
    constexpr float kDampTime = 1.0f;
    // Scaling the step shortens the damping: at the default speed of 10, a 0.02 s step is passed
    // as 0.2 against a damp time of 1, the same proportion as 0.02 s against 0.1 s.
    const float fixedStep = engine::Time::fixedDeltaTime() * animationTransitionSpeed;
    const float frameStep = engine::Time::deltaTime() * animationTransitionSpeed;
    a->SetFloat(magnitudeId_, glm::length(moveInput), kDampTime, fixedStep);
    // Sprinting ignores the stick's direction and aims for 0 across and 2 forward, beyond the 1
    // that a full forward input gives when walking. The magnitude above still follows the real
    // input.
    if (_IsSprinting()) {
        a->SetFloat(horizontalId_, 0.0f, kDampTime, frameStep);
        a->SetFloat(verticalId_, 2.0f, kDampTime, frameStep);
    } else {
        a->SetFloat(horizontalId_, moveInput.x, kDampTime, frameStep);
        a->SetFloat(verticalId_, moveInput.y, kDampTime, frameStep);
    }
}

void CharacterAnimationHandler::SetHoldItemInHand(bool state) {
    engine::Animator* a = animator.get();
    if (!a) return;
    ResolveIds();
    // The layer weight and the bool change together, so the upper body layer has no influence
    // while nothing is held.
    a->SetLayerWeight(upperBodyLayerIndex, state ? 1.0f : 0.0f);
    a->SetBool(holdingId_, state);
}

void CharacterAnimationHandler::SetVehicleTypeIndex(int vehicleTypeIndex) {
    engine::Animator* a = animator.get();
    if (!a) return;
    ResolveIds();
    a->SetInteger(vehicleTypeId_, vehicleTypeIndex);
}

void CharacterAnimationHandler::LateUpdate() {
    MyCharacterController* c = MyCharacterController::Instance();
    engine::Animator* a = animator.get();
    // While input is overridden, as during a vehicle hand-over, the grounded parameter keeps its
    // last value.
    if (!c || !a || c->overrideUserInput) return;
    ResolveIds();
    a->SetBool(groundedId_, c->isGrounded);
}

void CharacterAnimationHandler::OnAnimatorMove() {
    engine::Animator* a = animator.get();
    // The callback is empty whenever the controller has given up its on-foot controls, and the
    // movement delta is then dropped.
    if (!a || !onRootMotionPositionUpdate) return;
    onRootMotionPositionUpdate(a->deltaPosition());
}

void CharacterAnimationHandler::OnAnimationEvent(std::string_view name, int) {
    if (name == "LeftFoot")
        LeftFoot();
    else if (name == "RightFoot")
        RightFoot();
}

void CharacterAnimationHandler::LeftFoot() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayAudioSource(s->leftFootSFX.get(), false, 0.0f);
}

void CharacterAnimationHandler::RightFoot() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayAudioSource(s->rightFootSFX.get(), false, 0.0f);
}
