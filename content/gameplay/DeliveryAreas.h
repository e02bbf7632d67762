#pragma once
// Where orders are picked up and delivered: the city's "DeliveryAreas" and "TutorialAreas", or a
// placeholder layout when there is no city.
#include "engine/core/object.h"

namespace content {

struct DeliveryAreaSet {
    engine::Transform* deliveryAreas = nullptr;  // root; the root and its active descendants are areas
    engine::Transform* tutorialPickUp = nullptr;
    engine::Transform* tutorialDrop = nullptr;
};

// The areas of a built city; empty members when the city has none.
DeliveryAreaSet FindCityAreas(engine::GameObject* cityRoot);
// A stand-alone grid of areas 10 to 300 m apart, for scenes without a city.
DeliveryAreaSet PlacePlaceholderAreas();

}  // namespace content
