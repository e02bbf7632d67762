#pragma once
// Pictures drawn in code into the sprite library: the menu's avatars, country flags, rank badges,
// achievement badges, tab looks and weather icons, and the order card's dishes. Names as the data
// files and the UI use them.
namespace content {

inline constexpr const char* kTabSelectedSprite = "menu_tab_on";
inline constexpr const char* kTabUnselectedSprite = "menu_tab_off";

// Draws them once per process; cheap to call again.
void MakeMenuPictures();

// The order card's food pictures, one for each dish of the order data ("order_burger" ...), drawn
// once per process like the menu's.
void MakeFoodPictures();

}  // namespace content
