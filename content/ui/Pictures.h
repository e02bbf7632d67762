#pragma once
// The menu's pictures, drawn in code into the sprite library: avatars, country flags, rank badges,
// achievement badges, tab looks and the weather icons. Names as the data files and the menu use them.
namespace content {

inline constexpr const char* kTabSelectedSprite = "menu_tab_on";
inline constexpr const char* kTabUnselectedSprite = "menu_tab_off";

// Draws them once per process; cheap to call again.
void MakeMenuPictures();

}  // namespace content
