/*
 * Forwards the executable's two content hooks to the content namespace unchanged.
 */
#include "game_entry.h"

#include "gameplay/Scenes.h"
#include "services/ServicesRoot.h"

void RegisterGameScenes() {
    content::RegisterScenes();
}

std::string ContentServiceSettingsFile() { return content::ServiceSettingsFile(); }
