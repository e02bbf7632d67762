// Headless cost of the minimap with an order running: the view rebuilt each frame, the route kept up to
// date as the player moves, and one street route across the city.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Scripts/MiniMapHandler.h"
#include "city/city_layout.h"
#include "city/city_minimap.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "gameplay/MiniMap.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// A frame's minimap work while the player walks: the route's update and the view's rebuild.
void BM_MiniMapFrameWithRoute(benchmark::State& state) {
    Log::SetConsole(false);
    Runtime rt;
    const city::CityLayout& city = city::DefaultCity();
    MiniMapHandler* map = content::BuildMiniMap(&city);
    auto* player = GameObject::Create("Player");
    player->transform()->SetPosition(city.playerStart.position);
    auto* cam = GameObject::Create("MinimapCamera", player->transform())->AddComponent<MiniMapCamera>();
    cam->transform()->SetLocalPosition(Vec3(0, 60, 0));
    auto* arrow = player->AddComponent<MiniMapItem>();
    arrow->rotateWithObject = true;
    map->SetMiniMap(true, cam);
    map->AddHighlightItem(arrow);
    for (int i = 1; i < 4; ++i) {
        auto* customer = GameObject::Create("Customer")->AddComponent<MiniMapItem>();
        customer->transform()->SetPosition(city.deliveryAreas[i].position);
        customer->clampToBorder = true;
        map->AddHighlightItem(customer);
    }
    auto* drop = GameObject::Create("Drop")->transform();
    drop->SetPosition(city.deliveryAreas.back().position);
    map->ShowRoute(drop);
    MiniMapRoute* route = map->MiniMapRoutes();
    MiniMapRenderer* renderer = map->minimapRenderer.get();
    // Warm up: the route's buffers and the view's lists reach their size.
    for (int i = 0; i < 30; ++i) {
        route->Update();
        renderer->LateUpdate();
    }
    const long before = AllocCount();
    const uint64_t calculations = route->calculations();
    float step = 0;
    for (auto _ : state) {
        step += 0.2f;  // 12 m/s at 60 frames a second
        player->transform()->SetPosition(city.playerStart.position + Vec3(0, 0, std::fmod(step, 60.0f)));
        route->Update();
        renderer->LateUpdate();
        benchmark::DoNotOptimize(renderer->view().route.data());
    }
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
    state.counters["routeCalculations"] = static_cast<double>(route->calculations() - calculations);
    state.counters["routePoints"] = static_cast<double>(route->points().size());
}
BENCHMARK(BM_MiniMapFrameWithRoute);

// One route from the start to the farthest delivery area.
void BM_StreetRouteAcrossTheCity(benchmark::State& state) {
    const city::CityLayout& city = city::DefaultCity();
    auto graph = city::BuildStreetGraph(city);
    std::vector<Vec3> path;
    graph->FindPath(city.playerStart.position, city.deliveryAreas.back().position, path);
    const long before = AllocCount();
    for (auto _ : state) {
        graph->FindPath(city.playerStart.position, city.deliveryAreas.back().position, path);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
    state.counters["points"] = static_cast<double>(path.size());
}
BENCHMARK(BM_StreetRouteAcrossTheCity);

}  // namespace

BENCHMARK_MAIN();
