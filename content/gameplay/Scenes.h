#pragma once
// The game's scenes in build order: "Consent" 0, "Splash" 1, "MainMenu" 2, "GamePlay" 3.
#include "engine/core/template.h"

namespace content {

// Loads the data assets and registers the four scenes (once per runtime).
void RegisterScenes();
// Registers the scenes and loads the first on the current engine: how the app, the whole-game tests and
// the start-up benchmarks begin.
void StartGame();

// Builders of each scene's objects (also used by tests that start inside one scene).
void BuildConsentScene();
void BuildSplashScene();
void BuildGameplayScene();

// Pooled templates of the gameplay scene.
const engine::Template& FoodPacketTemplate();
const engine::Template& PickUpPointTemplate();
const engine::Template& DropPointTemplate();

// Spawn point of the player in the placeholder layout.
inline constexpr float kSpawnX = 0.0f, kSpawnZ = -20.0f;

}  // namespace content
