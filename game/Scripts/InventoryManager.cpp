/*
 * Passes cash, experience and earnings through to SaveSystem without keeping a copy, and raises
 * events when cash or experience is set. It also hands out food packets from the object pool and
 * edits the walking player's profile. Initialize registers the packet template with the pool, so
 * it belongs before the first GetPacket.
 */
#include "Scripts/InventoryManager.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"

void InventoryManager::Awake() {
    ClaimInstance();
}

int InventoryManager::CurrentCash() const {
    return SaveSystem::TotalCash();
}
void InventoryManager::SetCurrentCash(int value) {
    // Read before the write, because the event also tells whether cash rose: 50 to 80 sends true,
    // 80 to 80 or 80 to 50 sends false.
    const int old = SaveSystem::TotalCash();
    SaveSystem::SetTotalCash(value);
    onCashValueChange.Invoke(value, old < value);
}

int InventoryManager::TotalXP() const {
    return SaveSystem::TotalXP();
}
void InventoryManager::SetTotalXP(int value) {
    // Listeners get the new value as the argument; TotalXP() still returns the old one while they
    // run.
    onXPValueChange.Invoke(value);
    SaveSystem::SetTotalXP(value);
}

int InventoryManager::TotalCashEarn() const {
    return SaveSystem::TotalCashEarn();
}
void InventoryManager::SetTotalCashEarn(int value) {
    SaveSystem::SetTotalCashEarn(value);
}

PlayerInfoSO* InventoryManager::GetPlayerInfoSO() const {
    MyCharacterController* player = MyCharacterController::Instance();
    return player ? player->heroStats : nullptr;
}

engine::Routine InventoryManager::Initialize() {
    if (PoolSystemManager* pool = PoolSystemManager::Instance())
        pool->RegisterObject(packetObjPrefab, 1, nullptr);
    else
        MyCustomLogs::LogError("InventoryManager => Initialize() PoolSystemManager is missing");
    co_await engine::NextFrame{};
}

engine::GameObject* InventoryManager::GetPacket(const engine::Vec3& position, const engine::Quat& rotation) {
    PoolSystemManager* pool = PoolSystemManager::Instance();
    return pool ? pool->GetPooledObject(packetObjPrefab, position, rotation) : nullptr;
}

void InventoryManager::UpdatePlayerProfileInfo(const std::string& avatarSprite,
                                               const std::string& playerName) {
    PlayerInfoSO* info = GetPlayerInfoSO();
    if (!info) {
        MyCustomLogs::LogError(
            "InventoryManager => UpdatePlayerProfileInfo() the player's profile is missing");
        return;
    }
    // The country sprite and name are passed back unchanged, so only the avatar and player name
    // differ.
    info->UpdateInfo(avatarSprite, info->countrySprite, playerName, info->countryName);
    onProfileInfoChange.Invoke();
}
