#pragma once
// The gameplay scene's one entry to the minimap: showing the map through a minimap camera, marking
// items on it and drawing the route of an order.
#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/minimap/minimap.h"

class MiniMapHandler : public engine::Component, public engine::Singleton<MiniMapHandler> {
public:
    engine::Ref<engine::MiniMapRenderer> minimapRenderer;
    engine::Ref<engine::MiniMapRoute> minimapRoute;
    engine::Ref<engine::GameObject> miniMapObj;  // the map's display on the HUD

    engine::MiniMapRoute* MiniMapRoutes() const { return minimapRoute.get(); }

    // Shows the map seen through camera (which may be none), or hides the display.
    void SetMiniMap(bool state, engine::MiniMapCamera* camera);
    void AddHighlightItem(engine::MiniMapItem* item);
    void RemoveHighItem(engine::MiniMapItem* item);
    // Keeps a route to destination drawn, recalculated as the player moves.
    void ShowRoute(engine::Transform* destination);
    void HideRoute();

    void Awake() override { ClaimInstance(); }
};
