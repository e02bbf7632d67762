#pragma once
// The menu's colours, shared by its panels (the garage's among them).
#include "engine/core/math.h"

namespace content::menu_look {

inline const engine::Color kPanel(0.12f, 0.14f, 0.19f, 1.0f);
inline const engine::Color kRow(0.17f, 0.2f, 0.26f, 1.0f);
inline const engine::Color kAccent(0.98f, 0.62f, 0.12f, 1.0f);
inline const engine::Color kGreen(0.3f, 0.75f, 0.4f, 1.0f);
inline const engine::Color kMuted(0.65f, 0.68f, 0.75f, 1.0f);

}  // namespace content::menu_look
