#pragma once
// The enter point of a vehicle: tells the enter and exit manager when the player comes and goes.
#include "Scripts/InteractableItemBase/InteractableBase.h"

class VehicleBase;

class EnterVehicleInteractable : public InteractableBase {
public:
    engine::Ref<VehicleBase> vehicleBase;
    VehicleBase* GetVehicleBase() const;

    // Set-up at creation: the vehicle on this object or the nearest ancestor, and register on it.
    void Awake() override;
    void OnInteractionStarted(MyCharacterController* controller) override;
    void OnInteractionEnded() override;
};
