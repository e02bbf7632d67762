/*
 * Links a vehicle's enter point to its vehicle at creation, then reports the player's coming and
 * going to the enter and exit manager before the base handles outlines and events.
 */
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"

#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"

void EnterVehicleInteractable::Awake() {
    vehicleBase = gameObject()->GetComponentInParent<VehicleBase>();
    if (VehicleBase* v = vehicleBase.get()) v->enterVehicleInteractable = this;
}

void EnterVehicleInteractable::OnInteractionStarted(MyCharacterController* controller) {
    if (EnterExitVehicleManager* m = EnterExitVehicleManager::Instance())
        m->OnInteractableDetected(this, controller);
    InteractableBase::OnInteractionStarted(controller);
}

void EnterVehicleInteractable::OnInteractionEnded() {
    // Two nulls withdraw the detection; without a manager only the base's part runs.
    if (EnterExitVehicleManager* m = EnterExitVehicleManager::Instance())
        m->OnInteractableDetected(nullptr, nullptr);
    InteractableBase::OnInteractionEnded();
}

VehicleBase* EnterVehicleInteractable::GetVehicleBase() const {
    return vehicleBase.get();
}
