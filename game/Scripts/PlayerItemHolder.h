#pragma once
// The walking player's hand for the one food packet of the order, and the pick-and-drop button:
// the pick-and-drop points in range register here, and a press makes the nearest act.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/tween.h"
#include "engine/input/input_action.h"

class PickNDropInteractableBase;
class CharacterAnimationHandler;

class PlayerItemHolder : public engine::Component {
public:
    static constexpr float kArcSeconds = 0.25f;
    static constexpr float kArcHeight = 1.0f;

    engine::Ref<engine::Transform> holdingItemObjTrans;

    void Subscribe(PickNDropInteractableBase* point);
    void UnSubscribe(PickNDropInteractableBase* point);
    bool IsSubscribed(const PickNDropInteractableBase* point) const;
    const std::vector<engine::Ref<PickNDropInteractableBase>>& PickNDropPointBaseList() const {
        return pickNDropPointBaseList;
    }
    bool HasItem() const { return static_cast<bool>(holdingItemObjTrans); }
    engine::Transform* ItemHoldingParentTrans() const;
    CharacterAnimationHandler* GetCharacterAnimationHandler() const;

    // Listens to the pick-and-drop button and to order failure, then waits one frame.
    engine::Routine Initialize();
    void PickNDrop(const engine::CallbackContext& ctx);
    void HoldPacket(engine::Transform* itemObjTrans);
    engine::Transform* GetPacket();
    void OnOrderCompletionTimeOut();

    void OnDestroy() override;

private:
    void ShowButton() const;
    void StopArc();
    std::vector<engine::Ref<PickNDropInteractableBase>> pickNDropPointBaseList;
    engine::TweenRef arc_, turn_;
};
