#include "Scripts/Vehicle/EnterExitVehicleManager.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"

void EnterExitVehicleManager::OnInteractableDetected(EnterVehicleInteractable* enterVehicleInteractable,
                                                     MyCharacterController* myCharacterController) {
    currentEnterVehicleInteractable = enterVehicleInteractable;
    currentCharacterController = myCharacterController;
    ++detectionReports;
}
