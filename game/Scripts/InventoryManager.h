/*
 * Gives the game one shared access point for cash, experience and earnings, whose values live in
 * the save layer rather than in fields here. Listeners subscribe to the events to follow changes
 * made through the setters.
 */
#pragma once
#include <string>
#include <vector>

#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/core/template.h"

// The player's wallet and progress over the save layer, with change events.
class InventoryManager : public engine::Component, public engine::Singleton<InventoryManager> {
public:
    // Must be set before Initialize; GetPacket asks the pool with this same template.
    const engine::Template* packetObjPrefab = nullptr;
    std::vector<std::string> avatarIMGList;
    engine::Event<int> onXPValueChange;
    // Carries the new amount, then whether it is greater than the old one.
    engine::Event<int, bool> onCashValueChange;
    engine::Event<> onProfileInfoChange;

    int CurrentCash() const;
    void SetCurrentCash(int value);
    int TotalXP() const;
    void SetTotalXP(int value);
    int TotalCashEarn() const;
    // Raises no event, unlike the cash and experience setters.
    void SetTotalCashEarn(int value);
    // The walking player's profile; none while there is no player.
    PlayerInfoSO* GetPlayerInfoSO() const;
    const std::vector<std::string>& AvatarIMGList() const { return avatarIMGList; }

    engine::Routine Initialize();
    // Returns null when there is no pool manager.
    engine::GameObject* GetPacket(const engine::Vec3& position, const engine::Quat& rotation);
    void UpdatePlayerProfileInfo(const std::string& avatarSprite, const std::string& playerName);

    void Awake() override;
};
