/*
 * The animator's callback picks a public method by the clip event's name, and that method invokes
 * the matching bound event. Calling the method directly from code therefore reaches the same
 * listeners as the clip does.
 */
#pragma once
// Relays animation-clip events to events that designers bind in the scene.
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

// Serialized events carrying one int or one 2D vector.
class IntVantorEvent : public engine::Event<int> {};
class Vector2VantorEvent : public engine::Event<engine::Vec2> {};

class AnimationEventHandler : public engine::Component, public engine::AnimatorListener {
public:
    engine::Event<> IsInAttackEvent;
    engine::Event<> AttackCompletedEvent;
    engine::Event<> LandOnGroundEvent;
    engine::Event<> LeftFootEvent;
    engine::Event<> RightFootEvent;
    IntVantorEvent SetAttackTriggerEvent;

    void IsInAttack() { IsInAttackEvent.Invoke(); }
    void AttackCompleted() { AttackCompletedEvent.Invoke(); }
    void LandOnGround() { LandOnGroundEvent.Invoke(); }
    void LeftFoot() { LeftFootEvent.Invoke(); }
    void RightFoot() { RightFootEvent.Invoke(); }
    // The index is the clip event's integer parameter, handed to the listeners unchanged and
    // without a range check.
    void SetAttackTrigger(int index) { SetAttackTriggerEvent.Invoke(index); }

    void OnAnimationEvent(std::string_view name, int intParameter) override;
};
