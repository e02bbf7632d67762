#pragma once
// Base of every object the player can work with on foot: outlines while an interaction runs, the
// character during it, and the started, completed and ended events.
#include <vector>

#include "Scripts/InteractableItemBase/OutlineEffect.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class MyCharacterController;

class InteractableBase : public engine::Component {
public:
    engine::Ref<engine::Collider> col;
    std::vector<engine::Ref<OutlineEffect>> outlineEffectList;
    float outlineWidth = 7.0f;
    engine::Ref<MyCharacterController> myCharacterController;
    engine::Event<> onInteractionStartedEvent;
    engine::Event<> onInteractionCompleted;
    engine::Event<> onInteractionEndedEvent;

    engine::Collider* Collider() const { return col.get(); }
    std::vector<engine::Ref<OutlineEffect>>& OutlineEffectList() { return outlineEffectList; }
    engine::Event<>& OnInteractionStartedEvent() { return onInteractionStartedEvent; }
    engine::Event<>& OnInteractionCompletedEvent() { return onInteractionCompleted; }
    engine::Event<>& OnInteractionEndedEvent() { return onInteractionEndedEvent; }

    virtual void OnInteractionStarted(MyCharacterController* controller);
    virtual void OnInteract() {}
    virtual void OnInteractionEnded();
    // Switches off every outline of the list that still exists.
    void DisableHighlights();

    // Set-up at the first frame: outlines of the visible parts, at our width, off.
    void Start() override;
    // Interactables without a disable step of their own drop every listener here.
    void OnDisable() override;

protected:
    void SetOutlines(bool on);
};
