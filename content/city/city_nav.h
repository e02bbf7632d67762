#pragma once
// The city's navigation mesh: baked at build time from the layout's walkable ground (pavements,
// crossings, parks, plazas) into a binary asset, and loaded by the gameplay scene.
#include <cstdint>
#include <memory>
#include <string>

#include "city/city_layout.h"
#include "engine/nav/navmesh.h"

namespace city {

// Identifies the walkable ground a mesh was baked from; changes with the city's parameters.
uint64_t NavSourceHash(const NavGeometry& nav);
engine::NavBakeResult BakeCityNavMesh(const CityLayout& city);

// The mesh in the file when it was baked from this city's ground; otherwise one error line and
// none (pedestrians then stand where they are).
std::shared_ptr<const engine::NavMesh> LoadCityNavMesh(const CityLayout& city, const std::string& path);

#ifdef COURIER_CITY_NAVMESH
// Where the build put the default city's mesh.
inline constexpr const char* kCityNavMeshPath = COURIER_CITY_NAVMESH;
#endif

}  // namespace city
