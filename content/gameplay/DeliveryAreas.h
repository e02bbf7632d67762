#pragma once
// Where orders are picked up and delivered. Placeholder areas until the city provides its own
// "DeliveryAreas" and "TutorialAreas" roots: swap the body of PlaceDeliveryAreas for the city's.
#include "engine/core/object.h"

namespace content {

struct DeliveryAreaSet {
    engine::Transform* deliveryAreas = nullptr;   // root; the root and its active descendants are areas
    engine::Transform* tutorialPickUp = nullptr;
    engine::Transform* tutorialDrop = nullptr;
};

DeliveryAreaSet PlaceDeliveryAreas();

}  // namespace content
