#pragma once
// Placeholder of the enter and exit manager until the vehicles land: it only remembers the enter
// point the player stands at (no button, no hand-over).
#include "engine/core/object.h"
#include "engine/core/singleton.h"

class EnterVehicleInteractable;
class MyCharacterController;

class EnterExitVehicleManager : public engine::Component, public engine::Singleton<EnterExitVehicleManager> {
public:
    void OnInteractableDetected(EnterVehicleInteractable* enterVehicleInteractable,
                                MyCharacterController* myCharacterController);

    engine::Ref<EnterVehicleInteractable> currentEnterVehicleInteractable;
    engine::Ref<MyCharacterController> currentCharacterController;
    int detectionReports = 0;

    void Awake() override { ClaimInstance(); }
};
