/*
 * Counts the interactions running on one object, so that overlapping ones share a single stay with
 * the player's item holder. Starts raise the count and ends lower it; the last end leaves the
 * holder and closes the interaction.
 */
#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/PlayerItemHolder.h"

void PickNDropInteractableBase::Start() {
    const int layer = engine::Physics::NameToLayer("VehicleComponent");
    // A negative layer number becomes 0, so that a later shift by it stays valid.
    npcCollisionLayer = layer < 0 ? 0u : static_cast<engine::LayerMask>(layer);
    InteractableBase::Start();
}

void PickNDropInteractableBase::OnInteractionStarted(MyCharacterController* controller) {
    ++interactions_;
    InteractableBase::OnInteractionStarted(controller);
    if (MyCharacterController* c = myCharacterController.get())
        if (PlayerItemHolder* holder = c->playerItemHolder.get()) holder->Subscribe(this);
}

void PickNDropInteractableBase::UnsubscribeFromItemHolder() {
    interactions_ = 0;
    if (MyCharacterController* c = myCharacterController.get())
        if (PlayerItemHolder* holder = c->playerItemHolder.get()) holder->UnSubscribe(this);
}

void PickNDropInteractableBase::OnInteractionEnded() {
    // After two starts the first end only lowers 2 to 1; the second goes on to unsubscribe.
    if (interactions_ > 1) {
        --interactions_;
        return;
    }
    // Needs myCharacterController to find the holder, so it runs before the base class ends the
    // interaction.
    UnsubscribeFromItemHolder();
    InteractableBase::OnInteractionEnded();
}

void PickNDropInteractableBase::OnInteract() {
    MyCustomLogs::Log("OnInteract");
}
