#pragma once
// The objective marker of a customer point: the spot the customer stands on is the objective, and a
// screen canvas carries its icon, its distance from the courier and the edge arrow. It is built under
// the point's arrow, so it shows exactly while the customer there waits for the courier:
//   <markerName>/Marker/{Pointer,Icon/Letter,Distance/Text}
#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kPickUpMarkerName = "PickUpMarker";
inline constexpr const char* kDropOffMarkerName = "DropOffMarker";

// `arrowHeight` is how far the arrow stands above the spot.
void AddObjectiveMarker(engine::GameObject* arrow, float arrowHeight, const char* markerName, const char* letter,
                        engine::Color color);

}  // namespace content
