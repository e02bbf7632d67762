/*
 * Drives a pedestrian's animator from movement, death, item and thank-you calls. A missing
 * animator is tolerated throughout.
 */
#include "Scripts/NPCBase/NPCAnimationHandler.h"

#include "Scripts/SoundManager.h"
#include "engine/anim/animator.h"

void NPCAnimationHandler::MovementInput(const engine::Vec3& moveInput) {
    engine::Animator* a = animator.get();
    if (!a) return;
    // The cached parameter index belongs to one animator, so it is looked up again when another is
    // assigned.
    if (a != movementAnimator_) {
        movementAnimator_ = a;
        movementId_ = a->ParameterId(MovementMagniture);
    }
    // Only the length reaches the animator: an input of (3, 0, 4) sets 5.
    a->SetFloat(movementId_, glm::length(moveInput));
}

void NPCAnimationHandler::OnDead(bool _isDeadState) {
    if (engine::Animator* a = animator.get()) a->SetBool(IsDead, _isDeadState);
}

void NPCAnimationHandler::SetHoldingItem(bool state) {
    engine::Animator* a = animator.get();
    if (!a) return;
    // The layer's weight goes up with the flag, as a layer at weight 0 does not affect the pose.
    a->SetLayerWeight(upperBodyLayer, state ? 1.0f : 0.0f);
    a->SetBool(holdItemAnimation, state);
}

void NPCAnimationHandler::PlayHappyAnimation(GenderType genderType) {
    if (SoundManager* sound = SoundManager::Instance()) {
        engine::AudioSource* thanks = genderType == GenderType::Male ? sound->maleThankYouSFX.get()
                                                                     : sound->femaleThankYouSFX.get();
        if (thanks) sound->PlayAudioSource(thanks, false, 0);
    }
    if (engine::Animator* a = animator.get()) a->SetTrigger(happyAnimation);
}
