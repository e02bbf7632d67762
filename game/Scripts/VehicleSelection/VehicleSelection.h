#pragma once
// The garage tab of the menu: a card per roster vehicle, the detail area of the selected one, and
// equip, buy with cash and unlock by rewarded videos. Its set-up spawns the saved equipped vehicle,
// the scene's first.
#include <string>
#include <vector>

#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "engine/core/object.h"
#include "engine/core/template.h"
#include "engine/ui/ui.h"

class VehicleInfoSO;
class VehicleSelectionCard;

class VehicleSelection : public MainMenuPanelTypeBaseClass {
public:
    static constexpr int kUnlockXP = 10;

    const engine::Template* vehicleSelectionCardPrefab = nullptr;
    engine::Ref<engine::Transform> vehicleSelectionCardsContentTrans;
    engine::Ref<engine::GameObject> notEnoughCashTxtObj;
    engine::Ref<engine::GameObject> videoNotAvailableTxtObj;
    engine::Ref<engine::Image> vehicleImg;
    engine::Ref<engine::GameObject> purchaseBtnContentObj;
    engine::Ref<engine::GameObject> selectBtnObj;
    engine::Ref<engine::GameObject> priceObj;
    engine::Ref<engine::Text> vehicleNameTxt;
    engine::Ref<engine::Text> maxSpeedtxt;
    engine::Ref<engine::Text> fuelEfficiencytxt;
    engine::Ref<engine::Text> priceTxt;
    std::vector<engine::Ref<VehicleSelectionCard>> vehicleSelectionCardList;
    std::vector<VehicleInfoSO*> vehicleInfoSOList;
    engine::Ref<VehicleSelectionCard> currentVehicleSelectionCard;
    int currentVehicleSelectedIndex = -1;

    // Saved per vehicle: the unlock flag and the rewarded videos watched towards it.
    static bool IsVehicleUnlocked(int index);
    static void IsVehicleUnlocked(int index, bool unlocked);
    // Never below 0, whatever the store holds.
    static int GetWatchVideoToUnlockCounter(int index);
    static void SetWatchVideoToUnlock(int index, int count);
    static int CurrentEquipedVehicleIndex();
    static void SetCurrentEquipedVehicleIndex(int index);
    static int CurrentCash();
    static void SetCurrentCash(int value);
    // The videos that unlock vehicle k: k.
    static int VideosToUnlock(int index) { return index; }

    // The cards from the roster, then the base's set-up (closed).
    void Initialize() override;

    // One card per roster vehicle in roster order (tuning assets; none where a vehicle is missing),
    // then the saved equipped vehicle is selected, equipped and spawned.
    void UpdateItems(const std::vector<VehicleInfoSO*>& vehicles);
    void ItemSelected(int itemIndex);
    void UpdateVehicleInfo();
    void EquipVehicle();
    void BuyVehicleWithCash();
    void UnlockCurrentSelectedVehicle();
    void WatchVideoToUnlock();

    VehicleSelectionCard* Card(int index) const;
    VehicleInfoSO* Info(int index) const;

private:
    void OnVideoWatched(int index);
    void SetAdCounter(int index, int count);
    static void ShowNotice(const engine::Ref<engine::GameObject>& notice);
};
