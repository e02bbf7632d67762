// The HUD and the minimap with an order running: a whole headless frame (UI layout, the minimap's route
// and view, the HUD's countdown ticks) and its steady allocations.
#include <benchmark/benchmark.h>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/OrderManagementSystem.h"
#include "bench/support/alloc_counter.h"
#include "city/city_layout.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/minimap/minimap.h"
#include "gameplay/Hud.h"
#include "gameplay/MiniMap.h"
#include "gameplay/Sounds.h"

using namespace engine;

namespace {

// Stands in for the order loop by raising its events by hand, then times whole engine steps while
// the player walks and the countdown runs.
void BM_HudAndMiniMapFrameWithAnOrder(benchmark::State& state) {
    Log::SetConsole(false);
    Engine eng = Engine::ForTest();
    eng.ui().SetScreenSize(1920, 1080);
    const city::CityLayout& city = city::DefaultCity();
    GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
    content::BuildSoundManager();
    auto* orders = GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
    GameplayUIManager* hud = content::BuildHud();
    MiniMapHandler* map = content::BuildMiniMap(&city);
    auto* player = GameObject::Create("Player");
    player->transform()->SetPosition(city.playerStart.position);
    // As a child of the player, 60 units above it, the camera follows each position set in the
    // loop.
    auto* cam = GameObject::Create("MinimapCamera", player->transform())->AddComponent<MiniMapCamera>();
    cam->transform()->SetLocalPosition(Vec3(0, 60, 0));
    auto* arrow = player->AddComponent<MiniMapItem>();
    arrow->rotateWithObject = true;
    map->SetMiniMap(true, cam);
    map->AddHighlightItem(arrow);
    auto* drop = GameObject::Create("Drop")->transform();
    drop->SetPosition(city.deliveryAreas.back().position);
    hud->StartCoroutine(hud->Initialize());
    // The order events below are raised only after the HUD's Initialize coroutine has been started
    // and given a frame.
    eng.Step(1.0f / 60);
    // An order accepted and running, its route on the map.
    orders->onWaitForNewOrder.Invoke();
    orders->onNewOrderAppear.Invoke(nullptr);
    orders->onOrderAccepted.Invoke();
    orders->onOrderStart.Invoke();
    orders->onCheckNewOrder.Invoke(false);
    map->ShowRoute(drop);
    // Two seconds of frames (120 / 60) run before the count is read, which keeps set-up and
    // first-frame allocations out of it.
    for (int i = 0; i < 120; ++i) eng.Step(1.0f / 60);

    const long before = AllocCount();
    int frame = 0, left = 120;
    float step = 0;
    for (auto _ : state) {
        step += 0.2f;  // 12 m/s at 60 frames a second
        // The offset wraps at 60, so the player walks the same stretch again: 300 steps of 0.2
        // bring it to 60, and it jumps back to the start.
        player->transform()->SetPosition(city.playerStart.position + Vec3(0, 0, std::fmod(step, 60.0f)));
        if (++frame % 60 == 0) {
            // One tick per 60 frames. The first takes 120 to 119 and sends 1 and 59; after 0 has
            // been sent, the next tick starts again at 120, sent as 2 and 0.
            left = left > 0 ? left - 1 : 120;
            orders->onOrderStartTimerUpdate.Invoke(left / 60, left % 60);
        }
        eng.Step(1.0f / 60);
    }
    // A total over the timed frames, not a figure per frame, so it grows with the iteration count
    // if frames allocate.
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
    state.counters["drawList"] = static_cast<double>(eng.ui().drawList().size());
}
BENCHMARK(BM_HudAndMiniMapFrameWithAnOrder);

}  // namespace

BENCHMARK_MAIN();
