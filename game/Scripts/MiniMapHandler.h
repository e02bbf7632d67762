#pragma once
// Placeholder of the minimap wrapper until its own work lands: route calls with no behaviour.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/singleton.h"

// Per-object minimap marker and the minimap's own camera (the minimap package's components).
class MiniMapItem : public engine::Component {};
class MiniMapCamera : public engine::Component {};

class MiniMapHandler : public engine::Component, public engine::Singleton<MiniMapHandler> {
public:
    void ShowRoute(engine::Transform* destination);
    void HideRoute();
    // Shows or hides the map, seen through the given minimap camera.
    void SetMiniMap(bool state, MiniMapCamera* camera);
    void AddHighlightItem(MiniMapItem* item);
    void RemoveHighItem(MiniMapItem* item);

    // The route last asked for (nothing is drawn yet).
    engine::Ref<engine::Transform> routeTarget;
    bool routeShown = false;
    bool mapShown = false;
    engine::Ref<MiniMapCamera> mapCamera;
    std::vector<engine::Ref<MiniMapItem>> highlightedItems;

    void Awake() override { ClaimInstance(); }
};
