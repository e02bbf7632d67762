/*
 * Reduces the city layout to what a minimap needs: a graph of junctions for routes and a list of
 * flat coloured rectangles. Both builders only read the layout and return new objects. The
 * rectangles go from large to small, because a later one is painted over those before it.
 */
#include "city/city_minimap.h"

namespace city {

namespace {
// The map's own flat colours: plainer than the city's so the route and marks stand out.
const Color kMapOutside = Color::FromHex(0x3F5E3A);
const Color kMapRoad = Color::FromHex(0x2B2D31);
const Color kMapPavement = Color::FromHex(0x8E8B86);
const Color kMapLot = Color::FromHex(0x6E6A63);
const Color kMapPark = Color::FromHex(0x4E8F45);
const Color kMapPlaza = Color::FromHex(0xB3AA98);
const Color kMapBuilding = Color::FromHex(0xC9BBA3);
const Color kMapLandmark = Color::FromHex(0xD8C27A);

Color GroundOf(BlockKind kind) {
    // With no default case, a compiler that warns about unhandled enum values can point out a new
    // block kind.
    switch (kind) {
        case BlockKind::Park:
            return kMapPark;
        case BlockKind::Plaza:
            return kMapPlaza;
        case BlockKind::Buildings:
        case BlockKind::Stadium:
        case BlockKind::Tower:
            return kMapLot;
    }
    return kMapLot;
}

engine::MiniMapArea Area(const Rect& r, const Color& c) {
    return {r.minX, r.minZ, r.maxX, r.maxZ, c};
}

engine::MiniMapArea Footprint(const Vec3& base, const Vec3& size, const Color& c) {
    return {base.x - size.x * 0.5f, base.z - size.z * 0.5f, base.x + size.x * 0.5f, base.z + size.z * 0.5f,
            c};
}
}  // namespace

std::shared_ptr<engine::PathGraph> BuildStreetGraph(const CityLayout& city) {
    auto graph = std::make_shared<engine::PathGraph>();
    // Lanes name their ends by junction index and those numbers are used as node numbers, so nodes
    // must be added in junction order, before the edges.
    for (const Junction& j : city.junctions)
        graph->AddNode(Vec3(j.position.x, city.groundHeight, j.position.z));
    // Each street's two lanes join the same pair of junctions; the graph keeps one edge for both.
    for (const RoadLane& lane : city.roadLanes) graph->AddEdge(lane.fromJunction, lane.toJunction);
    // With a pitch of 60, points up to 30 away can join a route.
    graph->maxSnapDistance = city.params.blockPitch * 0.5f;
    return graph;
}

std::shared_ptr<engine::MiniMapGround> BuildMiniMapGround(const CityLayout& city) {
    auto ground = std::make_shared<engine::MiniMapGround>();
    ground->background = kMapOutside;
    auto& areas = ground->areas;
    areas.reserve(3 + city.blocks.size() * 2 + city.buildings.size() + city.landmarks.size());
    // The road area covers the middle of this rectangle, leaving the pavement as a border.
    areas.push_back(Area(city.outerPavement, kMapPavement));
    areas.push_back(Area(city.roadArea, kMapRoad));
    for (const Block& b : city.blocks) {
        areas.push_back(Area(b.slab, kMapPavement));
        areas.push_back(Area(b.interior, GroundOf(b.kind)));
    }
    for (const Building& b : city.buildings) areas.push_back(Footprint(b.base, b.size, kMapBuilding));
    for (const Landmark& l : city.landmarks) areas.push_back(Footprint(l.base, l.size, kMapLandmark));
    return ground;
}

}  // namespace city
