#pragma once
// The vehicle roster: the templates in garage order, the one vehicle in the scene, and whether it
// is the equipped one or a vehicle lent for one order; swaps behind the fade panel.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"
#include "Scripts/Vehicle/VehicleBase.h"

class VehicleBase;
class VehicleInfoSO;

class VehicleManager : public engine::Component, public engine::Singleton<VehicleManager> {
public:
    std::vector<const engine::Template*> vehicleBaseList;
    engine::Ref<engine::Transform> defaultVehicleSpawnVehicleTrans;
    int tryNewVehicleIndex = 0;
    engine::Ref<VehicleBase> currentVehicleBase;
    bool isUsingPermanentVehicle = true;

    const std::vector<const engine::Template*>& VehicleBaseList() const { return vehicleBaseList; }
    VehicleBase* CurrentVehicleBase() const { return currentVehicleBase.get(); }
    bool IsUsingPermanentVehicle() const { return isUsingPermanentVehicle; }
    // Each roster vehicle's tuning asset in roster order (none for one that could not be prepared),
    // known once Initialize has registered the templates.
    const std::vector<VehicleInfoSO*>& VehicleInfos() const { return infos_; }
    static int CurrentEquipedVehicleIndex();
    static void SetCurrentEquipedVehicleIndex(int index);
    static bool GetVehicleUnlockStatus(int index);
    static void SetVehicleUnlockStatus(int index, bool status);
    // A roster index that can be spawned: in range and its template prepared.
    bool IsAvailable(int index) const;
    // The saved equipped index, or 0 (saved) when it names no vehicle of the roster.
    int CheckedEquipedVehicleIndex();

    engine::Routine Initialize();
    void SpawnVehicle(int vehicleIndex, bool isUsingPermanently);
    void OnOrderStart();
    void OnOrderComplete(int priceValue);
    void OnOrderFailed();
    void SwitchToPermanentVehicle();
    void SpawnNewVehicleForNextOrder();
    engine::Routine SwitchToTemporaryVehicleAsync();
    engine::Routine SwitchToPermamaneVehicleAsync();
    void ResetVehicle();
    // True while a swap runs; a second request then waits for nothing and is dropped.
    bool IsSwapping() const { return swapping_; }

    void Awake() override { ClaimInstance(); }

private:
    engine::Routine ForceOutAndWait(bool& wasSeated);
    engine::Routine SwapVehicleAsync(bool permanent);
    std::vector<bool> available_;
    std::vector<VehicleInfoSO*> infos_;
    bool swapping_ = false;
    bool subscribed_ = false;
    engine::Subscription startSub_, completeSub_, failSub_;
};
