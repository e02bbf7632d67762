/*
 * Switches the outlines and raises the start and end events as an interaction begins and ends,
 * holding the interacting controller only in between.
 */
#include "Scripts/InteractableItemBase/InteractableBase.h"

#include "Scripts/Character/Controller/MyCharacterController.h"

void InteractableBase::Start() {
    for (auto& outline : outlineEffectList) {
        if (!outline) continue;
        outline->OutlineMode = OutlineEffect::Mode::OutlineVisible;
        outline->OutlineWidth = outlineWidth;
        outline->SetEnabled(false);
    }
}

void InteractableBase::SetOutlines(bool on) {
    for (auto& outline : outlineEffectList)
        if (outline) outline->SetEnabled(on);
}

void InteractableBase::OnInteractionStarted(MyCharacterController* controller) {
    SetOutlines(true);
    // Set before the event, so start listeners can read the controller; at the end it is reset
    // first, so end listeners find none.
    myCharacterController = controller;
    onInteractionStartedEvent.Invoke();
}

void InteractableBase::OnInteractionEnded() {
    myCharacterController.reset();
    SetOutlines(false);
    onInteractionEndedEvent.Invoke();
}

void InteractableBase::DisableHighlights() {
    SetOutlines(false);
}

void InteractableBase::OnDisable() {
    // Listeners do not survive a disable and must subscribe again afterwards.
    onInteractionStartedEvent.Clear();
    onInteractionCompleted.Clear();
    onInteractionEndedEvent.Clear();
}
