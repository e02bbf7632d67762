#pragma once
// Alignment of text and of children within a rect.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
// (0..1, 0..1) of an alignment, y up: UpperLeft is (0, 1).
Vec2 AnchorFraction(TextAnchor a);

}  // namespace engine
