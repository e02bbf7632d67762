#include "Scripts/MiniMapHandler.h"

void MiniMapHandler::ShowRoute(engine::Transform* destination) {
    routeTarget = destination;
    routeShown = true;
}
void MiniMapHandler::HideRoute() {
    routeShown = false;
}
