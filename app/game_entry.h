#pragma once
#include <string>
// Registers the game's scenes in build order (the game's content).
void RegisterGameScenes();
// The content's settings file of the local services (keys and unit ids).
std::string ContentServiceSettingsFile();
