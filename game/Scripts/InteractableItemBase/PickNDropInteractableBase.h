#pragma once
// Interactables worked with the pick-and-drop button (storage, customer points): registered with
// the player's item holder while an interaction runs.
#include "Scripts/InteractableItemBase/InteractableBase.h"

class PickNDropInteractableBase : public InteractableBase {
public:
    bool isOpen = false;
    engine::Ref<engine::Transform> deliveryPacketTrans;
    // The number of the layer "VehicleComponent" (the customer points make a one-bit mask of it).
    engine::LayerMask npcCollisionLayer = 0;

    void Start() override;
    void OnInteractionStarted(MyCharacterController* controller) override;
    void OnInteract() override;
    void OnInteractionEnded() override;

protected:
    // Leaves the item holder of the character in the current interaction, if any.
    void UnsubscribeFromItemHolder();
};
