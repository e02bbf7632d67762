/*
 * Bakes the city's navigation mesh and loads it back, using a hash of the source geometry stored
 * at baking to reject a file made from different ground.
 */
#include "city/city_nav.h"

#include "engine/core/log.h"

namespace city {

uint64_t NavSourceHash(const NavGeometry& nav) {
    uint64_t h = engine::NavHash(nav.vertices.data(), nav.vertices.size() * sizeof(Vec3));
    h = engine::NavHash(nav.indices.data(), nav.indices.size() * sizeof(int), h);
    // The bake settings are part of what the mesh was made from.
    const engine::NavBakeSettings settings;
    return engine::NavHash(&settings, sizeof(settings), h);
}

engine::NavBakeResult BakeCityNavMesh(const CityLayout& city) {
    return engine::BakeNavMesh({city.nav.vertices, city.nav.indices, NavSourceHash(city.nav)});
}

std::shared_ptr<const engine::NavMesh> LoadCityNavMesh(const CityLayout& city, const std::string& path) {
    std::string error;
    std::shared_ptr<const engine::NavMesh> mesh = engine::NavMesh::LoadFile(path, &error);
    if (mesh && mesh->sourceHash() != NavSourceHash(city.nav)) {
        // Dropping the mesh sends a mismatch down the same path as a failed load: one log line and
        // a null result.
        mesh.reset();
        error = "navmesh: " + path + " was baked from another city; rebuild it";
    }
    if (!mesh) engine::Log::Error("City => LoadCityNavMesh() " + error);
    return mesh;
}

}  // namespace city
