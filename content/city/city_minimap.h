#pragma once
// The city as the minimap sees it: the streets as a graph for routes, and the ground painted flat.
#include <memory>

#include "city/city_layout.h"
#include "engine/minimap/minimap.h"
#include "engine/nav/path_graph.h"

namespace city {

// Junctions joined along the lanes between them. Anywhere within half a block of a street is routed.
std::shared_ptr<engine::PathGraph> BuildStreetGraph(const CityLayout& city);
// Asphalt, pavements, block grounds, parks and building footprints, in painting order.
std::shared_ptr<engine::MiniMapGround> BuildMiniMapGround(const CityLayout& city);

}  // namespace city
