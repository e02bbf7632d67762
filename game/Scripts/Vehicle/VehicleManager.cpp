/*
 * Keeps one current vehicle in the scene and swaps it for another through the object pool.
 * Initialize has to run first: it registers the templates, works out which can be used and
 * subscribes to the order events. A starting order may offer a random locked vehicle; accepting it
 * spawns that one as a loan, and the end of the order, completed or failed, brings the equipped
 * one back. Each such swap goes through SwapVehicleAsync, which takes a seated rider off, calls
 * SpawnVehicle and mounts him again, with swapping_ keeping two swaps from overlapping.
 */
#include "Scripts/Vehicle/VehicleManager.h"

#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "engine/core/clock.h"
#include "engine/core/random.h"

// The equipped index and the unlock flags live in SaveSystem, with no copy here. The value comes
// back unchecked, so use CheckedEquipedVehicleIndex before spawning from it.
int VehicleManager::CurrentEquipedVehicleIndex() {
    return SaveSystem::CurrentEquipedVehicle();
}
void VehicleManager::SetCurrentEquipedVehicleIndex(int index) {
    SaveSystem::SetCurrentEquipedVehicle(index);
}
bool VehicleManager::GetVehicleUnlockStatus(int index) {
    return SaveSystem::GetVehicleUnlockStatus(index);
}
void VehicleManager::SetVehicleUnlockStatus(int index, bool status) {
    SaveSystem::SetVehicleUnlockStatus(index, status);
}

// Until Initialize has filled available_, an index only has to be in range. Afterwards both lists
// must keep the same length, because available_ is read without a bounds check of its own.
bool VehicleManager::IsAvailable(int index) const {
    return index >= 0 && index < static_cast<int>(vehicleBaseList.size()) &&
           (available_.empty() || available_[static_cast<size_t>(index)]);
}

int VehicleManager::CheckedEquipedVehicleIndex() {
    const int saved = CurrentEquipedVehicleIndex();
    if (IsAvailable(saved)) return saved;
    // The store can be edited by hand or left by a bigger roster: fall back to the free starter.
    MyCustomLogs::LogError("VehicleManager => CurrentEquipedVehicleIndex " + std::to_string(saved) +
                           " is not a vehicle of the roster; using vehicle 0");
    // Written back so that later reads start from a roster index and the error is not logged at
    // each swap.
    SetCurrentEquipedVehicleIndex(0);
    return 0;
}

engine::Routine VehicleManager::Initialize() {
    // Everything starts as unavailable, so a null template or a missing pool simply leaves its
    // entry false, with no tuning asset.
    available_.assign(vehicleBaseList.size(), false);
    infos_.assign(vehicleBaseList.size(), nullptr);
    PoolSystemManager* pool = PoolSystemManager::Instance();
    for (size_t i = 0; i < vehicleBaseList.size(); ++i) {
        const engine::Template* t = vehicleBaseList[i];
        if (!pool || !t) continue;
        pool->RegisterObject(t, 1, nullptr);
        // Registering comes first because the check looks at a pooled copy, not at the template:
        // the copy must carry a VehicleBase whose preparation finished.
        const PooledObject* p = pool->FindPool(t);
        ObjectToPool* copy = p && !p->objectToPoolQueue.empty() ? p->objectToPoolQueue.front().get() : nullptr;
        VehicleBase* v = copy ? copy->gameObject()->GetComponent<VehicleBase>() : nullptr;
        available_[i] = v && v->isPrepared;
        infos_[i] = v ? v->VehicleInfo() : nullptr;
        if (!available_[i])
            MyCustomLogs::LogError("VehicleManager => Initialize() " + t->name() +
                                   " is not a prepared vehicle and is left out of the roster");
    }
    // The flag keeps a second Initialize from handling each order event twice. Without an order
    // system it stays false, so a later call can still subscribe.
    if (OrderManagementSystem* orders = OrderManagementSystem::Instance(); orders && !subscribed_) {
        startSub_ = orders->onOrderStart.Add([this] { OnOrderStart(); });
        completeSub_ = orders->onOrderCompleted.Add([this](int price) { OnOrderComplete(price); });
        failSub_ = orders->onOrderFailed.Add([this] { OnOrderFailed(); });
        subscribed_ = true;
    }
    co_await engine::NextFrame{};
}

void VehicleManager::SpawnVehicle(int vehicleIndex, bool isUsingPermanently) {
    // Checked before any state changes, so a refused index leaves the current vehicle, the loan
    // flag and the save as they were.
    if (!IsAvailable(vehicleIndex)) {
        MyCustomLogs::LogError("VehicleManager => SpawnVehicle() no vehicle " + std::to_string(vehicleIndex));
        return;
    }
    PoolSystemManager* pool = PoolSystemManager::Instance();
    if (!pool) return;
    isUsingPermanentVehicle = isUsingPermanently;
    engine::Vec3 pos(0);
    engine::Quat rot(1, 0, 0, 0);
    if (engine::Transform* t = defaultVehicleSpawnVehicleTrans.get()) {
        pos = t->position();
        rot = t->rotation();
    }
    // A vehicle already in the scene overrides the default spawn point, so the new one appears
    // where the old one stood. The old one goes back to the pool before the next is requested,
    // which lets the same template be handed out again.
    if (VehicleBase* current = currentVehicleBase.get()) {
        pos = current->transform()->position();
        rot = current->transform()->rotation();
        pool->ReturnPooledObject(current->GetComponent<ObjectToPool>());
    }
    // A lent vehicle is never saved as equipped, which is how the swap back knows what to restore.
    if (isUsingPermanently) SetCurrentEquipedVehicleIndex(vehicleIndex);
    engine::GameObject* copy = pool->GetPooledObject(vehicleBaseList[static_cast<size_t>(vehicleIndex)], pos, rot);
    currentVehicleBase = copy ? copy->GetComponent<VehicleBase>() : nullptr;
}

void VehicleManager::OnOrderStart() {
    TutorialHandler* tutorial = TutorialHandler::Instance();
    // Without a tutorial handler in the scene the saved flag decides. No offers are made before
    // the tutorial is completed.
    if (!(tutorial ? tutorial->IsTutorialCompleted() : TutorialHandler::SavedCompleted())) return;
    std::vector<int> locked;
    for (int i = 0; i < static_cast<int>(vehicleBaseList.size()); ++i)
        if (IsAvailable(i) && !GetVehicleUnlockStatus(i)) locked.push_back(i);
    if (locked.empty()) return;
    // The draw is over positions in locked, not roster indices. If vehicles 1 and 3 are locked, a
    // draw of 1 picks vehicle 3. This only records the offer; SpawnNewVehicleForNextOrder performs
    // the swap.
    tryNewVehicleIndex = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
    if (GameplayUIManager* hud = GameplayUIManager::Instance())
        hud->ShowTryNewVehicleForNextOrderPanel(infos_[static_cast<size_t>(tryNewVehicleIndex)]);
}

void VehicleManager::OnOrderComplete(int) {
    if (!isUsingPermanentVehicle) StartCoroutine(SwitchToPermamaneVehicleAsync());
}
void VehicleManager::OnOrderFailed() {
    if (!isUsingPermanentVehicle) StartCoroutine(SwitchToPermamaneVehicleAsync());
}
void VehicleManager::SwitchToPermanentVehicle() {
    StartCoroutine(SwitchToPermamaneVehicleAsync());
}
void VehicleManager::SpawnNewVehicleForNextOrder() {
    StartCoroutine(SwitchToTemporaryVehicleAsync());
}

// wasSeated is written before any early return, so the caller can rely on it. It refers to a local
// of the awaiting coroutine, which must stay alive until this one ends.
engine::Routine VehicleManager::ForceOutAndWait(bool& wasSeated) {
    VehicleBase* current = currentVehicleBase.get();
    MyCharacterController* player = MyCharacterController::Instance();
    wasSeated = current && current->IsControlledByPlayer();
    if (!wasSeated || !player) co_return;
    if (EnterExitVehicleManager* m = EnterExitVehicleManager::Instance())
        m->ForceExitVehicle(current->GetEnterVehicleInteractable(), player);
    // The exit hands the player back when the vehicle's own exit ends; a vehicle that never ends
    // it must not leave the screen black for good.
    const double deadline = engine::Time::time() + 5.0;
    // Vehicle and player are fetched again at each check, since either may disappear during the
    // wait, and a missing one counts as done. A wait that starts at 12.0 gives up at 17.0.
    co_await engine::WaitUntil([this, deadline] {
        VehicleBase* v = currentVehicleBase.get();
        MyCharacterController* p = MyCharacterController::Instance();
        const bool out = (!v || !v->IsControlledByPlayer()) && (!p || !p->IsHandingOver());
        return out || engine::Time::time() >= deadline;
    });
    if (MyCharacterController* p = MyCharacterController::Instance(); p && p->IsHandingOver())
        MyCustomLogs::LogError("VehicleManager => the player's exit did not finish; swapping anyway");
}

engine::Routine VehicleManager::SwitchToTemporaryVehicleAsync() { return SwapVehicleAsync(false); }

engine::Routine VehicleManager::SwitchToPermamaneVehicleAsync() { return SwapVehicleAsync(true); }

// Behind the transition panel: the rider off, the other vehicle spawned, the rider back on. The
// lent vehicle gets a second to settle before he mounts it.
engine::Routine VehicleManager::SwapVehicleAsync(bool permanent) {
    // A request made during a swap is dropped, not queued. The flag is set before the first wait,
    // so no other call can slip in between.
    if (swapping_) co_return;
    swapping_ = true;
    GameplayUIManager* hud = GameplayUIManager::Instance();
    if (hud) hud->SetTransitionPanel(true, 0);
    co_await engine::WaitForSeconds{0.25f};
    bool wasSeated = false;
    co_await ForceOutAndWait(wasSeated);
    // The index is read after the waits, so a change to the equipped vehicle in the meantime is
    // respected.
    SpawnVehicle(permanent ? CheckedEquipedVehicleIndex() : tryNewVehicleIndex, permanent);
    if (wasSeated) {
        if (!permanent) co_await engine::WaitForSeconds{1.0f};
        // If the spawn was refused for its index, this is still the old vehicle and the rider is
        // put back on it.
        VehicleBase* v = currentVehicleBase.get();
        if (EnterExitVehicleManager* m = EnterExitVehicleManager::Instance(); m && v)
            m->ForceEnterVehicle(v->GetEnterVehicleInteractable(), MyCharacterController::Instance());
    }
    co_await engine::WaitForSeconds{0.5f};
    // The panel is looked up again because the interface may have changed during the waits.
    if ((hud = GameplayUIManager::Instance())) hud->SetTransitionPanel(false, 0);
    swapping_ = false;
    co_await engine::NextFrame{};
}

void VehicleManager::ResetVehicle() {
    if (VehicleBase* v = currentVehicleBase.get()) v->StartCoroutine(v->ResetPositionCoroutine());
}
