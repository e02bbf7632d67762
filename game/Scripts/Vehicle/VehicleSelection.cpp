/*
 * Unlocks vehicle 0 if it is still locked, then has the roster spawn the vehicle at its checked
 * equipped index; a missing roster is logged.
 */
#include "Scripts/Vehicle/VehicleSelection.h"

#include "Scripts/MyCustomLogs.h"
#include "Scripts/Vehicle/VehicleManager.h"

void VehicleSelection::Initialize() {
    if (!VehicleManager::GetVehicleUnlockStatus(0)) VehicleManager::SetVehicleUnlockStatus(0, true);
    VehicleManager* roster = VehicleManager::Instance();
    if (!roster) {
        MyCustomLogs::LogError("VehicleSelection => Initialize() VehicleManager is missing");
        return;
    }
    roster->SpawnVehicle(roster->CheckedEquipedVehicleIndex(), true);
}
