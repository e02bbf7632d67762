#include "game_entry.h"

void RegisterGameScenes() {}
