#pragma once
// Placeholder of the item holder until its own work lands: it keeps the pick-and-drop points in
// range (each once, in order) and the packet in hand; no button, no pick-and-drop handling.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

class PickNDropInteractableBase;

class PlayerItemHolder : public engine::Component {
public:
    void Subscribe(PickNDropInteractableBase* point);
    void UnSubscribe(PickNDropInteractableBase* point);
    bool IsSubscribed(const PickNDropInteractableBase* point) const;
    const std::vector<engine::Ref<PickNDropInteractableBase>>& PickNDropPointBaseList() const {
        return pickNDropPointBaseList;
    }
    // The packet in the hand, or none (the holder's own work sets it).
    engine::Ref<engine::Transform> holdingItemObjTrans;
    bool HasItem() const { return static_cast<bool>(holdingItemObjTrans); }
    // Waits one frame (the input and order subscriptions come with the holder's own work).
    engine::Routine Initialize();

private:
    std::vector<engine::Ref<PickNDropInteractableBase>> pickNDropPointBaseList;
};
