#pragma once
// A pedestrian's hand: a customer holds the food packet here.
#include "engine/core/object.h"

class NPCBase;

class NPCItemHolder : public engine::Component {
public:
    engine::Ref<NPCBase> npcBase;
    engine::Ref<engine::Transform> currentItemHoldingTrans;

    void HoldItem(engine::Transform* itemObjTrans);
    engine::Transform* GetHoldingItem();
    void OnDeSpawn();
    bool HasItem() const { return static_cast<bool>(currentItemHoldingTrans); }

private:
    void SetPose(bool holding);
};
