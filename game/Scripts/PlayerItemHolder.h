#pragma once
// Placeholder of the item holder until its own work lands: it keeps the pick-and-drop points in
// range (each once, in order) and holds no packet yet; no button, no pick-and-drop handling.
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
    bool HasItem() const { return false; }
    // Waits one frame (the input and order subscriptions come with the holder's own work).
    engine::Routine Initialize();

private:
    std::vector<engine::Ref<PickNDropInteractableBase>> pickNDropPointBaseList;
};
