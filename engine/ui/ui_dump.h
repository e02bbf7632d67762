#pragma once
// What the UI shows now, as text: one line per element that is laid out on screen with something to
// show, in draw order. Tests and the --ui-dump option read texts instead of pixels.
//
//   HUD/Header/Cash/CashText text "$07"
//   HUD/Controls/CheckNewOrder button
//   HUD/Controls/NewOrderBadge/Badge button disabled
#include <string>

namespace engine {

class UISystem;
class GameObject;

// Lays the UI out first. Texts show with their string (line breaks as \n), selectables as "button" (or "toggle", "slider",
// "input") and "disabled" when they cannot be used, other press-takers (on-screen sticks and buttons) as "control"; hidden, zero-scale and fully transparent ones are left out.
std::string DumpUI(UISystem& ui);
// The object's path of names from its root.
std::string UiPath(const GameObject* go);

}  // namespace engine
