#pragma once
// The minimap of the gameplay scene: its wrapper, the renderer and route over the city's streets, and
// the round display on the HUD.
#include "city/city_layout.h"

class MiniMapHandler;

namespace content {

inline constexpr const char* kMiniMapName = "MiniMap";
inline constexpr const char* kMiniMapDisplayName = "MiniMapDisplay";

// Without a city the map shows only its marks and routes find no way.
MiniMapHandler* BuildMiniMap(const city::CityLayout* city);

}  // namespace content
