#pragma once
// Registers the game's scenes in build order (the game's content).
void RegisterGameScenes();
