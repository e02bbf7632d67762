#pragma once
// The gameplay scene's heads-up display: header cash and experience, the control groups with every
// on-screen button by its type, the phone button and its new-order badge, the order countdown, the
// prompt and direction lines, the pick-up and drop-off labels, the fuel gauge, the result, settings and
// rate-us popups, the offers paid by rewarded videos with the vehicle-unlocked popup, and the fade.
class GameplayUIManager;

namespace engine {
class Transform;
}

namespace content {

inline constexpr const char* kHudName = "HUD";

// Each element is named as the HUD's paths address it, e.g. "HUD/Controls/CheckNewOrder".
GameplayUIManager* BuildHud();

}  // namespace content
