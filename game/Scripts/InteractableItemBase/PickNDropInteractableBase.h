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
    // The proximity scan and the camera's cone both start and end interactions with a point; it
    // stays with the item holder until the last of them lets go, so looking away while standing
    // at a customer keeps the button.
    int interactions_ = 0;
    // Leaves the item holder of the character in the current interaction, if any.
    void UnsubscribeFromItemHolder();
};
