#include "Scripts/MiniMapHandler.h"

void MiniMapHandler::ShowRoute(engine::Transform*) {}
void MiniMapHandler::HideRoute() {}
