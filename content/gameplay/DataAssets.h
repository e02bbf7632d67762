#pragma once
// The designer data assets, loaded once from JSON under the content folder and shared by reference.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/DataAssets/AchievementTypeSO/AchievemenTypeBaseSO.h"
#include "Scripts/DataAssets/OrderInfoSO.h"
#include "Scripts/DataAssets/PlayerInfoSO.h"
#include "Scripts/DataAssets/VehicleInfoSO.h"

namespace content {

struct GameData {
    std::vector<std::unique_ptr<OrderInfoSO>> orderItems;
    std::vector<std::unique_ptr<VehicleInfoSO>> vehicles;
    std::vector<std::unique_ptr<PlayerInfoSO>> profiles;
    std::vector<std::unique_ptr<AchievemenTypeBaseSO>> achievements;
    std::vector<std::string> avatars;
    PlayerInfoSO* hero = nullptr;
    int errors = 0;  // entries or files refused while loading

    std::vector<OrderInfoSO*> OrderItemList() const;
};

// Parses one file's text into data (without throwing); returns false and logs when it is refused.
bool ParseOrderItems(std::string_view text, GameData& out);
bool ParseVehicles(std::string_view text, GameData& out);
bool ParseProfiles(std::string_view text, GameData& out);
bool ParseAchievements(std::string_view text, GameData& out);

// The text of a file of content/data as built into the executable; empty for an unknown name.
std::string_view BuiltInDataFile(std::string_view name);
GameData LoadBuiltInGameData();
// The game's data, from the built-in files at first use.
GameData& Data();

}  // namespace content
