#pragma once
// Road traffic for a city: its lanes and junctions handed to the traffic system with the car
// family and the designer values (how many cars, how far out they come and go).
#include "engine/traffic/traffic.h"

namespace city {
struct CityLayout;
}

namespace content {

engine::TrafficNetwork TrafficNetworkOf(const city::CityLayout& city);
engine::TrafficSettings DefaultTrafficSettings();
// The scene's traffic object for the city under cityRoot (none without a city).
engine::TrafficSystem* BuildTraffic(engine::GameObject* cityRoot);

}  // namespace content
