#pragma once
// The designer data assets, loaded once from JSON under the content folder and shared by reference.
#include <memory>
#include <string>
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

// Loads every data file of a folder.
GameData LoadGameData(const std::string& dataDir);
// The game's data, loaded from COURIER_CONTENT_DIR/data at first use.
GameData& Data();
std::string ContentDir();

}  // namespace content
