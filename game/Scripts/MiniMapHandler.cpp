#include "Scripts/MiniMapHandler.h"

void MiniMapHandler::ShowRoute(engine::Transform* destination) {
    routeTarget = destination;
    routeShown = true;
}
void MiniMapHandler::HideRoute() {
    routeShown = false;
}

void MiniMapHandler::SetMiniMap(bool state, MiniMapCamera* camera) {
    mapShown = state;
    mapCamera = camera;
}
void MiniMapHandler::AddHighlightItem(MiniMapItem* item) {
    if (item) highlightedItems.emplace_back(item);
}
void MiniMapHandler::RemoveHighItem(MiniMapItem* item) {
    for (auto it = highlightedItems.begin(); it != highlightedItems.end(); ++it)
        if (it->get() == item) {
            highlightedItems.erase(it);
            return;
        }
}
