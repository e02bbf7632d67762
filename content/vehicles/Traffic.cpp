/*
 * Copies the city's road layout into the form the traffic system reads and sets up one scene
 * object that runs it. BuildTraffic is the way in: it joins the copied network, the fixed settings
 * and the shared car templates on a new TrafficSystem, and gives null without a city layout.
 */
#include "vehicles/Traffic.h"

#include "city/city_builder.h"
#include "city/city_layout.h"
#include "player/Courier.h"
#include "vehicles/Vehicles.h"

namespace content {

engine::TrafficNetwork TrafficNetworkOf(const city::CityLayout& city) {
    engine::TrafficNetwork net;
    net.lanes.reserve(city.roadLanes.size());
    for (const city::RoadLane& l : city.roadLanes) net.lanes.push_back({l.points, l.fromJunction, l.toJunction});
    net.junctions.reserve(city.junctions.size());
    for (const city::Junction& j : city.junctions) net.junctions.push_back({j.position, j.incomingLanes, j.outgoingLanes});
    return net;
}

engine::TrafficSettings DefaultTrafficSettings() {
    engine::TrafficSettings s;
    s.maxCars = 20;
    s.spawnRadius = 120;
    // Keep minSpawnDistance < spawnRadius < despawnRadius (45 < 120 < 160); the last gap of 40
    // keeps a car spawned at the rim from being at once out of range.
    s.minSpawnDistance = 45;
    s.despawnRadius = 160;
    s.cruiseSpeed = 9;
    s.lookAhead = 5;
    // Cars stop for the courier on foot and for the vehicle he rides.
    s.obstacleLayers = engine::LayerBit(kPlayerLayer) | engine::LayerBit(kInteractableLayer);
    return s;
}

engine::TrafficSystem* BuildTraffic(engine::GameObject* cityRoot) {
    city::CityData* data = cityRoot ? cityRoot->GetComponent<city::CityData>() : nullptr;
    if (!data || !data->layout) return nullptr;
    auto* traffic = engine::GameObject::Create("TrafficSystem")->AddComponent<engine::TrafficSystem>();
    traffic->network = TrafficNetworkOf(data->City());
    traffic->settings = DefaultTrafficSettings();
    traffic->carTemplates = TrafficCarTemplates();
    return traffic;
}

}  // namespace content
