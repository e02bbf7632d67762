/*
 * Matches a clip event's name by exact, case-sensitive text and calls the method of that name;
 * unmatched names do nothing, and only SetAttackTrigger receives the integer.
 */
#include "Scripts/Character/AnimationEventHandler.h"

void AnimationEventHandler::OnAnimationEvent(std::string_view name, int intParameter) {
    if (name == "IsInAttack")
        IsInAttack();
    else if (name == "AttackCompleted")
        AttackCompleted();
    else if (name == "LandOnGround")
        LandOnGround();
    else if (name == "LeftFoot")
        LeftFoot();
    else if (name == "RightFoot")
        RightFoot();
    else if (name == "SetAttackTrigger")
        SetAttackTrigger(intParameter);
}
