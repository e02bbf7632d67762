/*
 * Passes minimap requests on to the renderer, the route and the HUD display, each of which may be
 * absent. Highlights and the camera go to the renderer, while routes go to their own component.
 */
#include "Scripts/MiniMapHandler.h"

#include "Scripts/MyCustomLogs.h"

// The renderer is given the camera and switched on whatever state is; state alone decides whether
// the HUD display shows.
void MiniMapHandler::SetMiniMap(bool state, engine::MiniMapCamera* camera) {
    if (engine::MiniMapRenderer* renderer = minimapRenderer.get()) {
        renderer->SetCamera(camera);
        renderer->gameObject()->SetActive(true);
    }
    if (engine::GameObject* display = miniMapObj.get()) display->SetActive(state);
}

void MiniMapHandler::AddHighlightItem(engine::MiniMapItem* item) {
    if (engine::MiniMapRenderer* renderer = minimapRenderer.get()) renderer->AddHighlight(item);
}

void MiniMapHandler::RemoveHighItem(engine::MiniMapItem* item) {
    if (engine::MiniMapRenderer* renderer = minimapRenderer.get()) renderer->RemoveHighlight(item);
}

// Without a route component the order goes on with no route drawn.
void MiniMapHandler::ShowRoute(engine::Transform* destination) {
    engine::MiniMapRoute* route = minimapRoute.get();
    if (!route) {
        MyCustomLogs::LogError("MiniMapHandler => ShowRoute() there is no route component");
        return;
    }
    // The destination is set first, so the calculation starts out towards the new target.
    route->SetDestination(destination);
    route->StartCalculating();
}

void MiniMapHandler::HideRoute() {
    if (engine::MiniMapRoute* route = minimapRoute.get()) route->Stop();
}
