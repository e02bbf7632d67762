/*
 * Writes a character's pose into its animator through three independent setters, which OnEnable
 * runs with the initial values; without an animator they do nothing.
 */
#include "Scripts/Character/AnimationHandler.h"

// These strings are used as animator parameter names, so they must match the graph's spelling.
const char* AnimationIBaseStateTypeName(AnimationIBaseStateType type) {
    switch (type) {
        case AnimationIBaseStateType::stand:
            return "stand";
        case AnimationIBaseStateType::sit:
            return "sit";
        case AnimationIBaseStateType::lay:
            return "lay";
        default:
            return "None";
    }
}

void AnimationHandler::SetSitState(SitAnimationState state) {
    if (auto* a = animator.get()) a->SetInteger("sitState", static_cast<int>(state));
}

void AnimationHandler::SetAnimationIBaseStateType(AnimationIBaseStateType type) {
    // Sets just the bool named after the type; bools set by earlier calls keep their values.
    if (auto* a = animator.get()) a->SetBool(AnimationIBaseStateTypeName(type), true);
}

void AnimationHandler::PlayActionLayerAnimation(std::string_view state) {
    if (auto* a = animator.get()) a->Play(state);
}

void AnimationHandler::OnEnable() {
    PlayActionLayerAnimation(initialUpperLayerAction);
    SetSitState(initialSitState);
    SetAnimationIBaseStateType(initialAnimationBaseStateType);
}
