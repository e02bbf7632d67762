// The menu's garage under Mesa's software renderer at 1280x720: the frame that opens the menu on it
// and the steady frame with it open (UI layout and paint, allocations per frame), the same frames headless (layout
// only), and the start-up cost of the vehicle pictures (copies of the templates, then their
// portraits drawn by the renderer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "Scripts/VehicleSelection/VehicleSelection.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/window_bench.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "gameplay/Garage.h"
#include "gameplay/Hud.h"
#include "gameplay/Sounds.h"
#include "player/Courier.h"
#include "vehicles/Vehicles.h"

using namespace engine;
using namespace engine::render;

namespace {

GameWindow* g_window = nullptr;
constexpr float kDt = 1.0f / 60.0f;

// The HUD with its garage set up over a roster on open ground, the way the gameplay start-up leaves it.
struct GarageStage {
    GameplayUIManager* hud = nullptr;
    VehicleSelection* garage = nullptr;

    // The menu opened straight on its garage tab, and closed again.
    void Open() const {
        hud->GetMainMenuManager()->OpenMenu();
        hud->GetMainMenuManager()->OpenTab(MainMenuPanelType::VehicleSelection);
    }
    void Close() const { hud->GetMainMenuManager()->CloseMenu(); }

    explicit GarageStage(Engine& eng) {
        eng.ui().SetScreenSize(1280, 720);
        Physics::ResetLayers();
        content::RegisterGameLayers();
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition(Vec3(0, 3, -8));
        cam->AddComponent<Camera>();
        GameObject::Create("Sun")->AddComponent<DirectionalLight>();
        auto* ground = GameObject::Create("Ground");
        ground->SetLayer(content::kGroundLayer);
        ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(200, 1, 200));
        GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        content::BuildSoundManager();
        hud = content::BuildHud();
        garage = hud->vehicleSelection.get();
        GameObject::Create("EnterExitVehicleManager")->AddComponent<EnterExitVehicleManager>();
        auto* roster = GameObject::Create("VehicleManager")->AddComponent<VehicleManager>();
        roster->vehicleBaseList = content::VehicleRoster();
        roster->defaultVehicleSpawnVehicleTrans = GameObject::Create("VehicleSpawnPoint")->transform();
        eng.Step(kDt);
        roster->StartCoroutine(roster->Initialize());
        eng.Step(kDt);
        hud->StartCoroutine(hud->Initialize());
        for (int i = 0; i < 30; ++i) eng.Step(kDt);
    }
};

void Frame(Engine& eng) {
    if (g_window) {
        g_window->Frame(eng, kDt);
        g_window->Finish();  // wait for the software renderer
    } else {
        eng.Step(kDt);
    }
}

// Warm frames, with the cards' pictures drawn where a window draws.
void WarmUp(Engine& eng) {
    Frame(eng);
    content::RequestVehiclePictures();
    for (int i = 0; i < 3; ++i) Frame(eng);
}

// Each iteration times the frame that opens the menu on the garage; closing it again is not timed.
void OpeningFrame(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    GarageStage stage(eng);
    WarmUp(eng);
    long allocs = 0;
    for (auto _ : state) {
        const long before = AllocCount();
        stage.Open();
        Frame(eng);
        allocs += AllocCount() - before;
        state.PauseTiming();
        stage.Close();
        Frame(eng);
        state.ResumeTiming();
    }
    state.counters["allocsPerOpening"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void SteadyFrame(benchmark::State& state, bool open = true) {
    Engine eng = Engine::ForTest();
    GarageStage stage(eng);
    WarmUp(eng);
    if (open) stage.Open();
    for (int i = 0; i < 10; ++i) Frame(eng);
    long allocs = 0;
    for (auto _ : state) {
        const long before = AllocCount();
        Frame(eng);
        allocs += AllocCount() - before;
    }
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["drawList"] = static_cast<double>(eng.ui().drawList().size());
}

void BM_GarageOpeningFrameWindowed(benchmark::State& state) { OpeningFrame(state); }
void BM_GarageSteadyFrameWindowed(benchmark::State& state) { SteadyFrame(state); }
// The same frame with the menu closed: what the open garage adds.
void BM_GarageClosedFrameWindowed(benchmark::State& state) { SteadyFrame(state, false); }

void BM_GarageOpeningFrameHeadless(benchmark::State& state) {
    GameWindow* window = g_window;
    g_window = nullptr;
    OpeningFrame(state);
    g_window = window;
}
void BM_GarageSteadyFrameHeadless(benchmark::State& state) {
    GameWindow* window = g_window;
    g_window = nullptr;
    SteadyFrame(state);
    g_window = window;
}

// The pictures as the gameplay scene makes them: copies of the five templates, then the frame that
// draws their portraits, against a frame without them.
void BM_VehiclePicturesAtStartUp(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double copies = 0, drawing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine eng = Engine::ForTest();
        GarageStage stage(eng);
        Frame(eng);
        const auto plain0 = Clock::now();
        Frame(eng);
        const double plain = std::chrono::duration<double>(Clock::now() - plain0).count();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        content::RequestVehiclePictures();
        const auto t1 = Clock::now();
        Frame(eng);
        const auto t2 = Clock::now();
        state.PauseTiming();
        copies += std::chrono::duration<double>(t1 - t0).count();
        drawing += std::chrono::duration<double>(t2 - t1).count() - plain;
        if (Portraits::PendingCount() != 0) state.SkipWithError("the pictures were not drawn");
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["templateCopiesMs"] = copies / n * 1000.0;
    state.counters["portraitsMs"] = drawing / n * 1000.0;
}

}  // namespace

BENCHMARK(BM_GarageOpeningFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageSteadyFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GarageOpeningFrameWindowed)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GarageSteadyFrameWindowed)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_GarageClosedFrameWindowed)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_VehiclePicturesAtStartUp)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    return RunWindowedBenchmarks(argc, argv, "bench_garage", g_window);
}
