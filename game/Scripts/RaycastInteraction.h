#pragma once
// The kinds of target the camera cone looks for.
enum class InteractionType { Box = 0, PickUp = 1, DropUp = 2 };
