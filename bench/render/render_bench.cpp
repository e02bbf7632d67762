// Frame cost of the windowed renderer under Mesa's software renderer at 1280x720, an empty scene beside the
// city, with the draw calls and triangles of each frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/OrderManagementSystem.h"
#include "city/city_builder.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/render/minimap_painter.h"
#include "engine/render/screenshot.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "gameplay/DataAssets.h"
#include "gameplay/Hud.h"
#include "gameplay/MiniMap.h"
#include "gameplay/Sounds.h"

using namespace engine;
using namespace engine::render;

#include "bench/support/alloc_counter.h"
#include "bench/support/window_bench.h"

namespace {

GameWindow* g_window = nullptr;
const char* g_shotDir = nullptr;  // COURIER_BENCH_FRAMES: where to save each scene's last frame

void AddCamera(const Vec3& at, const Vec3& lookAt, bool withLight = true) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(at);
    cam->transform()->LookAt(lookAt);
    cam->AddComponent<Camera>()->farClip = 600;
    if (!withLight) return;
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<DirectionalLight>();
}

// The generated city, with a lamp light at each street light (as the night look will place them).
void BuildTheCity(bool night) {
    city::BuildCity(nullptr, city::CityBuildOptions{night});
    if (!night) return;
    for (const city::StreetLight& l : city::DefaultCity().streetLights) {
        auto* go = GameObject::Create("Lamp Light");
        go->transform()->SetPosition(l.base + Vec3(0, l.height, 0) + l.facing * 1.0f);
        go->AddComponent<PointLight>();
    }
}

void RunFrames(benchmark::State& state, Engine& eng, const char* name) {
    // Warm up: uploads, buffer growth.
    for (int i = 0; i < 3; ++i) g_window->Frame(eng, 1.0f / 60.0f);
    long allocs = 0;
    for (auto _ : state) {
        const long before = AllocCount();
        g_window->Frame(eng, 1.0f / 60.0f);
        g_window->Finish();  // wait for the software renderer
        allocs += AllocCount() - before;
    }
    if (g_shotDir) {
        std::vector<uint8_t> rgb;
        g_window->Draw(0, true);
        ReadFramebuffer(g_window->drawableWidth(), g_window->drawableHeight(), rgb);
        std::string err;
        WritePng(std::string(g_shotDir) + "/" + name + ".png",
                 g_window->drawableWidth(), g_window->drawableHeight(), rgb, err);
    }
    const MiniMapPaintStats& m = g_window->minimap().stats();
    if (m.maps > 0) {
        state.counters["minimapDrawCalls"] = m.drawCalls;
        state.counters["minimapTriangles"] = m.triangles;
    }
    const RenderStats& s = g_window->renderer().stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["shadowTriangles"] = static_cast<double>(s.shadowTriangles);
    state.counters["objects"] = s.instances;
    state.counters["culled"] = s.culled;
    state.counters["lamps"] = s.lamps;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_EmptyScene(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    AddCamera(Vec3(0, 2, 0), Vec3(0, 2, 10));
    RunFrames(state, eng, "empty");
}

enum class View { Street, Overview, Above };

// A HUD of the size the game shows: panels, labels with rich text, a progress fill.
void BuildHud() {
    auto* go = GameObject::Create("HUD");
    auto* root = go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>();
    for (int i = 0; i < 12; ++i) {
        auto* panel = GameObject::Create("Panel", root->transform());
        auto* rt = panel->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2((i % 4) / 4.0f + 0.125f, (i / 4) / 3.0f + 0.15f);
        rt->sizeDelta = Vec2(360, 120);
        auto* img = panel->AddComponent<Image>();
        img->color = Color(0, 0, 0, 0.5f);
        if (i % 3 == 0) {
            img->type = ImageType::Filled;
            img->fillMethod = FillMethod::Radial360;
            img->SetFillAmount(0.6f);
        }
        auto* label = GameObject::Create("Label", panel->transform());
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->Stretch();
        auto* t = label->AddComponent<Text>();
        t->SetText("Order <b>#12</b> <color=#FFD200>$ 8.50</color>\nto the market square");
        t->SetFontSize(36);
        t->alignment = TextAnchor::MiddleCenter;
        label->AddComponent<Outline>();
    }
}

// The HUD's minimap around the player at the start, with a route to a delivery area across the city.
void BuildMiniMapWithRoute(const Vec3& at) {
    MiniMapHandler* map = content::BuildMiniMap(&city::DefaultCity());
    auto* player = GameObject::Create("Player");
    player->transform()->SetPosition(at);
    auto* cam = GameObject::Create("MinimapCamera", player->transform())->AddComponent<MiniMapCamera>();
    cam->transform()->SetLocalPosition(Vec3(0, 60, 0));
    cam->size = 90;
    auto* arrow = player->AddComponent<MiniMapItem>();
    arrow->icon = MiniMapIcon::Arrow;
    map->SetMiniMap(true, cam);
    map->AddHighlightItem(arrow);
    auto* drop = GameObject::Create("Drop")->transform();
    drop->SetPosition(city::DefaultCity().deliveryAreas.back().position);
    map->ShowRoute(drop);
}

void CityFrames(benchmark::State& state, bool night, View view, const char* name, bool hud = false,
                bool minimap = false) {
    Engine eng = Engine::ForTest();
    const city::NamedPoint& start = city::DefaultCity().playerStart;
    if (view == View::Overview) {
        AddCamera(Vec3(0, 250, -420), Vec3(0, 0, 0), false);
    } else if (view == View::Above) {
        // The whole city in view from high above, to count every draw it has.
        AddCamera(Vec3(0, 900, -1), Vec3(0, 0, 0), false);
        Camera::main()->farClip = 2000;
    } else {
        // Behind and above the player at the start point, looking down the street as the game camera does.
        const Vec3 f = math::Normalized(start.forward);
        AddCamera(start.position - f * 5.0f + Vec3(0, 3, 0), start.position + f * 10.0f + Vec3(0, 1, 0), false);
    }
    BuildTheCity(night);
    if (hud) BuildHud();
    if (minimap) BuildMiniMapWithRoute(start.position);
    RunFrames(state, eng, name);
}
void BM_CityStreetDay(benchmark::State& state) { CityFrames(state, false, View::Street, "street-day"); }
void BM_CityStreetNight(benchmark::State& state) { CityFrames(state, true, View::Street, "street-night"); }
void BM_CityStreetDayWithHud(benchmark::State& state) { CityFrames(state, false, View::Street, "street-hud", true); }
void BM_CityStreetDayWithMiniMap(benchmark::State& state) {
    CityFrames(state, false, View::Street, "street-minimap", false, true);
}
void BM_CityOverview(benchmark::State& state) { CityFrames(state, false, View::Overview, "overview"); }
void BM_CityWholeInView(benchmark::State& state) { CityFrames(state, false, View::Above, "whole"); }
void BM_CityStreetNoShadows(benchmark::State& state) {
    g_window->renderer().settings.shadows = false;
    CityFrames(state, false, View::Street, "street-no-shadows");
    g_window->renderer().settings.shadows = true;
}

// The gameplay HUD with its menu, as the gameplay scene builds them, set up and open on a tab, over an
// empty scene: beside BM_EmptyScene the figures are the UI's (the game's frame, layout and paint).
MainMenuManager* BuildOpenMenu(Engine& eng, MainMenuPanelType tab) {
    AddCamera(Vec3(0, 2, 0), Vec3(0, 2, 10));
    auto* inventory = GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
    inventory->avatarIMGList = content::Data().avatars;
    content::BuildSoundManager();
    GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
    GameObject::Create("Player")->AddComponent<MyCharacterController>()->heroStats = content::Data().hero;
    GameplayUIManager* hud = content::BuildHud();
    const RoutineHandle setUp = hud->StartCoroutine(hud->Initialize());
    while (!setUp.done()) eng.Step(1.0f / 60.0f);
    MainMenuManager* menu = hud->GetMainMenuManager();
    menu->OpenMenu();
    menu->OpenTab(tab);
    return menu;
}

// The steady frame with the menu open: scene, UI layout and paint.
void MenuSteady(benchmark::State& state, MainMenuPanelType tab, const char* name) {
    Engine eng = Engine::ForTest();
    BuildOpenMenu(eng, tab);
    RunFrames(state, eng, name);
    state.counters["uiDrawList"] = static_cast<double>(eng.ui().drawList().size());
}
void BM_MenuSteadyFrameProfile(benchmark::State& state) { MenuSteady(state, MainMenuPanelType::UserPanel, "menu-profile"); }
void BM_MenuSteadyFrameLeaderBoard(benchmark::State& state) {
    MenuSteady(state, MainMenuPanelType::LeaderBoard, "menu-leaderboard");
}

// The frame in which the menu opens (the HUD's button, the profile tab's refresh, its layout and paint),
// each time from a closed menu.
void BM_MenuOpeningFrame(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    MainMenuManager* menu = BuildOpenMenu(eng, MainMenuPanelType::UserPanel);
    for (int i = 0; i < 3; ++i) g_window->Frame(eng, 1.0f / 60.0f);  // pictures uploaded, buffers grown
    long allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        menu->CloseMenu();
        g_window->Frame(eng, 1.0f / 60.0f);
        g_window->Finish();
        state.ResumeTiming();
        const long before = AllocCount();
        GameplayUIManager::Instance()->OpenMenu();  // the HUD's button
        g_window->Frame(eng, 1.0f / 60.0f);
        g_window->Finish();
        allocs += AllocCount() - before;
    }
    state.counters["allocsPerOpening"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The same menu's steady frame without a renderer: the game's frame and the UI layout alone.
void BM_MenuSteadyFrameLayoutOnly(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    eng.ui().SetScreenSize(1280, 720);
    BuildOpenMenu(eng, MainMenuPanelType::UserPanel);
    for (int i = 0; i < 3; ++i) eng.Step(1.0f / 60.0f);
    const long before = AllocCount();
    for (auto _ : state) eng.Step(1.0f / 60.0f);
    state.counters["allocsPerFrame"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetDay)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetNight)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetDayWithHud)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetDayWithMiniMap)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityOverview)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityWholeInView)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MenuSteadyFrameProfile)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MenuSteadyFrameLeaderBoard)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MenuOpeningFrame)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_MenuSteadyFrameLayoutOnly)->Unit(benchmark::kMicrosecond)->MinTime(1);

int main(int argc, char** argv) {
    g_shotDir = std::getenv("COURIER_BENCH_FRAMES");
    return RunWindowedBenchmarks(argc, argv, "bench_render", g_window);
}
