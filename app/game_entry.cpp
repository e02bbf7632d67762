#include "game_entry.h"

#include "gameplay/Scenes.h"

void RegisterGameScenes() { content::RegisterScenes(); }
