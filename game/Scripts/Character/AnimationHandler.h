/*
 * Holds the starting sit state, base state and action as fields, which are read again on each
 * enable, so a change made while disabled shows at the next enable.
 */
#pragma once
// Puts a posed scene character into its starting pose when enabled.
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/object.h"

// The numbers go to the animator as they stand (sitCarDrive sends 4), so renumbering changes what
// the graph receives.
enum class SitAnimationState { None = 0, standToSitIdle = 1, sitIdle = 2, sitAimIdle = 3, sitCarDrive = 4 };
enum class AnimationIBaseStateType { None = 0, stand = 1, sit = 2, lay = 3 };

const char* AnimationIBaseStateTypeName(AnimationIBaseStateType type);

class AnimationHandler : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    SitAnimationState initialSitState = SitAnimationState::None;
    AnimationIBaseStateType initialAnimationBaseStateType = AnimationIBaseStateType::None;
    std::string initialUpperLayerAction = "None";

    void SetSitState(SitAnimationState state);
    void SetAnimationIBaseStateType(AnimationIBaseStateType type);
    void PlayActionLayerAnimation(std::string_view state);

    void OnEnable() override;
};
