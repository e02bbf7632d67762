#pragma once
// The first-play tutorial of the gameplay scene: its own canvas over the HUD with the hints of every
// step (a pulsing frame and a bubble for the hints that sit on a HUD button, a bubble in place for
// the others), and the pulse on the HUD's enter button.
class GameplayUIManager;
class TutorialHandler;

namespace content {

inline constexpr const char* kTutorialName = "Tutorial";

// Each hint is named as its path addresses it while parked, e.g. "Tutorial/TutorialCanvas/SwipeHint".
TutorialHandler* BuildTutorial(GameplayUIManager* hud);

}  // namespace content
