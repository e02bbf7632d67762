/*
 * Runs the garage tab: it builds a card per roster vehicle, follows which one is selected, and
 * equips or unlocks it. Card clicks go through ItemSelected, which sets the current index;
 * equipping and buying then act on that index and take no argument, so a vehicle has to be
 * selected first. Both ways to unlock, cash and rewarded videos, end in
 * UnlockCurrentSelectedVehicle, which also equips. Unlock flags, video counters and the equipped
 * index are read back from the save on demand, while cash and XP go through the inventory when
 * there is one.
 */
#include "Scripts/VehicleSelection/VehicleSelection.h"

#include <algorithm>

#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "Scripts/VehicleSelection/VehicleSelectionCard.h"
#include "engine/core/prefs.h"

namespace {

// Taking a pointer to member lets callers name a sound without holding the manager; with no
// SoundManager the call is silent.
void Play(engine::Ref<engine::AudioSource> SoundManager::*field) {
    if (SoundManager* s = SoundManager::Instance()) s->PlayAudioSource((s->*field).get(), false, 0);
}

// Accepts null, so a panel or card with an unassigned reference skips that element and the rest is
// still updated.
void SetActive(engine::GameObject* go, bool state) {
    if (go) go->SetActive(state);
}

void SetText(engine::Text* text, const std::string& s) {
    if (text) text->SetText(s);
}

// Counter(2, 5) gives "2/5".
std::string Counter(int count, int target) {
    return std::to_string(count) + "/" + std::to_string(target);
}

}  // namespace

// ---- saved values --------------------------------------------------------------------------------

bool VehicleSelection::IsVehicleUnlocked(int index) {
    return SaveSystem::GetVehicleUnlockStatus(index);
}
// The two-argument overload of the same name writes the flag; the one-argument form reads it.
void VehicleSelection::IsVehicleUnlocked(int index, bool unlocked) {
    SaveSystem::SetVehicleUnlockStatus(index, unlocked);
}
int VehicleSelection::GetWatchVideoToUnlockCounter(int index) {
    // The key is a fixed prefix followed by the index, so each vehicle has its own counter.
    // SetWatchVideoToUnlock must build the same key.
    const int saved = SaveSystem::GetWatchVideoToUnlockCounter(std::string(SaveKeys::UnlockCurrentSelectedVehicle) +
                                                               std::to_string(index));
    return std::max(saved, 0);
}
void VehicleSelection::SetWatchVideoToUnlock(int index, int count) {
    SaveSystem::SetWatchVideoToUnlockCounter(
        std::string(SaveKeys::UnlockCurrentSelectedVehicle) + std::to_string(index), count);
}
int VehicleSelection::CurrentEquipedVehicleIndex() {
    return SaveSystem::CurrentEquipedVehicle();
}
void VehicleSelection::SetCurrentEquipedVehicleIndex(int index) {
    SaveSystem::SetCurrentEquipedVehicle(index);
}
int VehicleSelection::CurrentCash() {
    // The inventory's figure wins while it exists; the saved total is the fallback. SetCurrentCash
    // picks its target the same way, so a read followed by a write stays in one place.
    if (InventoryManager* inv = InventoryManager::Instance()) return inv->CurrentCash();
    return SaveSystem::TotalCash();
}
void VehicleSelection::SetCurrentCash(int value) {
    if (InventoryManager* inv = InventoryManager::Instance()) inv->SetCurrentCash(value);
    else SaveSystem::SetTotalCash(value);
}

// ---- panel ---------------------------------------------------------------------------------------

void VehicleSelection::Initialize() {
    VehicleManager* roster = VehicleManager::Instance();
    if (!roster) {
        MyCustomLogs::LogError("VehicleSelection => Initialize() VehicleManager is missing");
    } else {
        UpdateItems(roster->VehicleInfos());
    }
    // Reached without a roster too: the panel still gets its base set-up and merely has no cards.
    MainMenuPanelTypeBaseClass::Initialize();
}

// Null for an index outside the list, including the -1 that means nothing is selected, and also
// for a vehicle whose card could not be made.
VehicleSelectionCard* VehicleSelection::Card(int index) const {
    if (index < 0 || index >= static_cast<int>(vehicleSelectionCardList.size())) return nullptr;
    return vehicleSelectionCardList[static_cast<size_t>(index)].get();
}

// Null for an index out of range and for a roster slot without data, so one null check in the
// callers covers both.
VehicleInfoSO* VehicleSelection::Info(int index) const {
    if (index < 0 || index >= static_cast<int>(vehicleInfoSOList.size())) return nullptr;
    return vehicleInfoSOList[static_cast<size_t>(index)];
}

void VehicleSelection::SetAdCounter(int index, int count) {
    // The count shown is capped at the target: 5 videos watched for vehicle 3 reads "3/3".
    if (VehicleSelectionCard* card = Card(index))
        SetText(card->AdCounterTxt(), Counter(std::min(count, VideosToUnlock(index)), VideosToUnlock(index)));
}

void VehicleSelection::UpdateItems(const std::vector<VehicleInfoSO*>& vehicles) {
    // The cards are built once; a second set-up would add a second row and spawn again.
    if (!vehicleInfoSOList.empty()) {
        MyCustomLogs::LogWarning("VehicleSelection => UpdateItems() the cards are built already");
        return;
    }
    // Must come before the loop, so that card 0 is drawn as unlocked, and before the fallback
    // below, since EquipVehicle refuses a locked vehicle.
    if (!IsVehicleUnlocked(0)) IsVehicleUnlocked(0, true);
    engine::Transform* content = vehicleSelectionCardsContentTrans.get();
    // Not a reason to stop: the loop still collects the vehicle data, so the equipped vehicle can
    // be selected and spawned without any cards.
    if (!vehicleSelectionCardPrefab || !content)
        MyCustomLogs::LogError("VehicleSelection => UpdateItems() the card template or its parent is missing");
    for (size_t i = 0; i < vehicles.size(); ++i) {
        const int k = static_cast<int>(i);
        VehicleInfoSO* info = vehicles[i];
        // Stored even when null. Position k in this list, in the card list and in the roster must
        // mean the same vehicle.
        vehicleInfoSOList.push_back(info);
        VehicleSelectionCard* card = nullptr;
        if (vehicleSelectionCardPrefab && content)
            if (engine::GameObject* go = vehicleSelectionCardPrefab->Instantiate(content)) {
                // Named for the vehicle, so each card has its own path.
                if (info && !info->name.empty()) go->SetName(info->name);
                card = go->GetComponent<VehicleSelectionCard>();
            }
        // A card that could not be made still takes its slot, which keeps the two lists the same
        // length.
        vehicleSelectionCardList.emplace_back(card);
        if (!card) continue;
        if (!info) {
            // A vehicle the roster could not prepare has nothing to show or sell.
            card->gameObject()->SetActive(false);
            continue;
        }
        const bool unlocked = IsVehicleUnlocked(k);
        if (engine::Image* img = card->ItemIMG()) img->sprite = info->itemSprite;
        SetText(card->VehicleNameTxt(), info->vehicleName);
        SetText(card->VehicleSpeedTxt(), "SPEED:" + std::to_string(info->maxSpeed));
        SetText(card->VehicleFuelEfficiencyTxt(), std::to_string(info->fuelEfficiency) + " CC");
        SetText(card->VehiclePriceTxt(), "PRICE: <color=#00FE1C>$" + std::to_string(info->price) + "</color>");
        SetActive(card->LockedIMGObj(), !unlocked);
        SetActive(card->UnlockedIMGObj(), unlocked);
        SetActive(card->SelectedIMGObj(), false);
        // A locked vehicle 3 with one video watched shows "1/3"; unlocked cards get no counter
        // text here.
        if (!unlocked) SetAdCounter(k, GetWatchVideoToUnlockCounter(k));
        // k is captured by value, so each button keeps the index of its own card after the loop
        // has moved on.
        if (engine::Button* b = card->Btn()) b->onClick.AddFor(this, [this, k] { ItemSelected(k); });
    }
    // The saved vehicle again, which spawns it: the scene's first vehicle. An index the roster cannot
    // spawn, or a vehicle the save holds as locked, falls back to the free starter.
    VehicleManager* roster = VehicleManager::Instance();
    // Without a roster the starter is selected; EquipVehicle then saves it but spawns nothing.
    int equipped = roster ? roster->CheckedEquipedVehicleIndex() : 0;
    if (equipped != 0 && !IsVehicleUnlocked(equipped)) {
        MyCustomLogs::LogError("VehicleSelection => the equipped vehicle " + std::to_string(equipped) +
                               " is locked; using vehicle 0");
        equipped = 0;
        SetCurrentEquipedVehicleIndex(0);
    }
    // Selection comes first because EquipVehicle works on the current index. That index is still
    // -1 here, so the early return for an unchanged selection cannot apply.
    ItemSelected(equipped);
    EquipVehicle();
}

void VehicleSelection::ItemSelected(int itemIndex) {
    // Checked before anything changes, so a bad index leaves the previous selection and its mark
    // in place.
    if (!Info(itemIndex)) {
        MyCustomLogs::LogError("VehicleSelection => ItemSelected() no vehicle " + std::to_string(itemIndex));
        return;
    }
    if (currentVehicleSelectedIndex >= 0) {
        // Choosing the selected vehicle again makes no sound and refreshes nothing.
        if (currentVehicleSelectedIndex == itemIndex) return;
        if (VehicleSelectionCard* previous = currentVehicleSelectionCard.get())
            SetActive(previous->SelectedIMGObj(), false);
    }
    Play(&SoundManager::leftRigthClickSFX);
    currentVehicleSelectedIndex = itemIndex;
    currentVehicleSelectionCard = Card(itemIndex);
    if (VehicleSelectionCard* card = currentVehicleSelectionCard.get()) SetActive(card->SelectedIMGObj(), true);
    UpdateVehicleInfo();
}

// Redraws the detail area from the current index and the saved flags. Does nothing while no valid
// vehicle is selected.
void VehicleSelection::UpdateVehicleInfo() {
    const int i = currentVehicleSelectedIndex;
    VehicleInfoSO* info = Info(i);
    if (!info) return;
    if (vehicleImg) vehicleImg->sprite = info->itemSprite;
    SetText(vehicleNameTxt.get(), info->vehicleName);
    SetText(maxSpeedtxt.get(), std::to_string(info->maxSpeed) + "KM/H");
    SetText(fuelEfficiencytxt.get(), std::to_string(info->fuelEfficiency) + "CC");
    SetText(priceTxt.get(), "<color=green>$" + std::to_string(info->price) + "</color>");
    const bool unlocked = IsVehicleUnlocked(i);
    // The select button is for a vehicle that is owned but not equipped. With 0 equipped and 2
    // unlocked, viewing 2 shows it and viewing 0 hides it; a locked vehicle shows the purchase
    // area and price instead.
    SetActive(selectBtnObj.get(), i != CurrentEquipedVehicleIndex() && unlocked);
    SetActive(purchaseBtnContentObj.get(), !unlocked);
    SetActive(priceObj.get(), !unlocked);
}

void VehicleSelection::EquipVehicle() {
    const int i = currentVehicleSelectedIndex;
    // Refuses a locked vehicle, so an unlock has to write its flag before calling this.
    if (!Info(i) || !IsVehicleUnlocked(i)) {
        MyCustomLogs::LogError("VehicleSelection => EquipVehicle() vehicle " + std::to_string(i) +
                               " cannot be equipped");
        return;
    }
    Play(&SoundManager::playBtnSFX);
    // Saved before the roster is asked to act: the branch for a seated player passes it no index.
    SetCurrentEquipedVehicleIndex(i);
    SetActive(selectBtnObj.get(), false);
    VehicleManager* roster = VehicleManager::Instance();
    if (!roster) return;
    // Replacing the vehicle under its rider would pool the rider with it: a seated player is taken
    // out and put into the new vehicle behind the fade, as the roster's own swaps do.
    VehicleBase* current = roster->CurrentVehicleBase();
    if (current && current->IsControlledByPlayer()) roster->SwitchToPermanentVehicle();
    else roster->SpawnVehicle(i, true);
}

void VehicleSelection::ShowNotice(const engine::Ref<engine::GameObject>& notice) {
    // The notice hides itself again.
    if (notice && !notice->activeSelf()) notice->SetActive(true);
}

void VehicleSelection::BuyVehicleWithCash() {
    Play(&SoundManager::BtnClickSFX);
    const int i = currentVehicleSelectedIndex;
    VehicleInfoSO* info = Info(i);
    // An unlocked vehicle is never charged for again.
    if (!info || IsVehicleUnlocked(i)) return;
    if (info->price <= 0) {
        // A price that gives the vehicle away (or pays for taking it) is a fault in the data.
        MyCustomLogs::LogError("VehicleSelection => BuyVehicleWithCash() " + info->vehicleName + " has a price of " +
                               std::to_string(info->price) + " and cannot be bought");
        return;
    }
    const int cash = CurrentCash();
    // Exact money is enough: cash 500 and price 500 leaves 0. With the price known to be positive,
    // the subtraction below cannot go under zero.
    if (cash < info->price) {
        ShowNotice(notEnoughCashTxtObj);
        return;
    }
    // The payment and what it buys are saved together.
    engine::PrefBatch batch;
    SetCurrentCash(cash - info->price);
    UnlockCurrentSelectedVehicle();
}

// Unlocks the selected vehicle without checking any payment; the callers have already settled the
// cash or the video count.
void VehicleSelection::UnlockCurrentSelectedVehicle() {
    const int i = currentVehicleSelectedIndex;
    VehicleInfoSO* info = Info(i);
    if (!info) return;
    // Covers the XP, the unlock flag and the equipped index that EquipVehicle writes. On a
    // purchase it sits inside the caller's batch, which also holds the payment.
    engine::PrefBatch batch;
    if (InventoryManager* inv = InventoryManager::Instance())
        inv->SetTotalXP(SaveSystem::SaturatingAdd(inv->TotalXP(), kUnlockXP));
    else
        SaveSystem::SetTotalXP(SaveSystem::SaturatingAdd(SaveSystem::TotalXP(), kUnlockXP));
    // Has to precede EquipVehicle below, which reads this flag and would otherwise refuse the
    // vehicle.
    IsVehicleUnlocked(i, true);
    SetActive(purchaseBtnContentObj.get(), false);
    SetActive(selectBtnObj.get(), true);
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->ShowVehicleUnclockPanel(info->itemSprite, info->vehicleName, static_cast<float>(info->fuelEfficiency));
    EquipVehicle();
    // The card is looked up by index and may be missing; the vehicle is unlocked and equipped
    // regardless.
    if (VehicleSelectionCard* card = Card(i)) {
        SetActive(card->LockedIMGObj(), false);
        SetActive(card->UnlockedIMGObj(), true);
    }
}

void VehicleSelection::WatchVideoToUnlock() {
    Play(&SoundManager::BtnClickSFX);
    const int i = currentVehicleSelectedIndex;
    if (AdsCaller* ads = AdsCaller::Instance()) {
        // The video counts for the vehicle it was asked for, whatever is selected when it pays.
        ads->ShowRewardedVideo([this, i] { OnVideoWatched(i); }, this);
    } else {
        MyCustomLogs::LogWarning("VehicleSelection => WatchVideoToUnlock() AdsCaller is missing");
    }
    ShowNotice(videoNotAvailableTxtObj);
}

void VehicleSelection::OnVideoWatched(int i) {
    if (!Info(i) || IsVehicleUnlocked(i)) {
        // Already unlocked (a second reward for one request, or a purchase meanwhile): nothing more to give.
        MyCustomLogs::LogWarning("VehicleSelection => a rewarded video for vehicle " + std::to_string(i) +
                                 " that needs none");
        return;
    }
    // The new count and, on the last video, the whole unlock belong to one batch.
    engine::PrefBatch batch;
    const int count = SaveSystem::SaturatingAdd(GetWatchVideoToUnlockCounter(i), 1);
    SetWatchVideoToUnlock(i, count);
    // Vehicle 3 needs three videos: counts 1 and 2 just update the card, and the third satisfies 3
    // >= 3.
    if (count >= VideosToUnlock(i)) {
        // The unlock acts on the selected vehicle, so the selection moves to the rewarded one
        // first. If the video was for 2 and the player has since picked 4, this returns to 2.
        ItemSelected(i);
        UnlockCurrentSelectedVehicle();
    }
    SetAdCounter(i, count);
}
