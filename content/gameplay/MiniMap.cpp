#include "gameplay/MiniMap.h"

#include "Scripts/MiniMapHandler.h"
#include "city/city_minimap.h"
#include "engine/core/runtime.h"
#include "engine/minimap/minimap.h"
#include "engine/ui/ui.h"

namespace content {

MiniMapHandler* BuildMiniMap(const city::CityLayout* city) {
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* root = engine::GameObject::Create(kMiniMapName);
    auto* handler = root->AddComponent<MiniMapHandler>();

    engine::GameObject* view = engine::GameObject::Create("MiniMapRenderer", root->transform());
    auto* renderer = view->AddComponent<engine::MiniMapRenderer>();
    auto* route = view->AddComponent<engine::MiniMapRoute>();
    renderer->shape = engine::MiniMapShape::Round;
    renderer->resolution = 384;  // sharp up to 1440p, where the display is about 430 pixels across
    renderer->route = route;
    if (city) {
        renderer->ground = city::BuildMiniMapGround(*city);
        route->pathFinder = city::BuildStreetGraph(*city);
    }

    // Top right, clear of the sticks and buttons at the bottom; the map draws its own round rim.
    engine::GameObject* canvasGo = engine::GameObject::Create("MiniMapCanvas", root->transform());
    auto* canvas = canvasGo->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 5;
    canvas->matchWidthOrHeight = 0.5f;  // scaled as the HUD is, so it keeps clear of its buttons
    canvasGo->AddComponent<engine::RectTransform>()->Stretch();
    engine::GameObject* display = engine::GameObject::Create(kMiniMapDisplayName, canvasGo->transform());
    auto* rt = display->AddComponent<engine::RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->pivot = {1, 1};
    rt->anchoredPosition = {-40, -150};
    rt->sizeDelta = {320, 320};
    auto* image = display->AddComponent<engine::Image>();
    image->sprite = renderer->textureName;
    image->raycastTarget = false;
    display->SetActive(false);  // shown when someone takes control

    handler->minimapRenderer = renderer;
    handler->minimapRoute = route;
    handler->miniMapObj = display;
    engine::Runtime::Current().EndBuild();
    return handler;
}

}  // namespace content
