// Real work of the start-up: from loading "Consent" to the gameplay scene's initialised flag, on the
// manual clock, so the designed waits (splash fill, load hold, step fills) cost no real time here.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "Scripts/GameplayManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SoundManager.h"
#include "city/city_layout.h"
#include "city/city_mesh.h"
#include "city/city_nav.h"
#include "engine/assembly/engine.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/services/services.h"
#include "gameplay/DataAssets.h"
#include "gameplay/Scenes.h"
#include "gameplay/Sounds.h"

#include "bench/support/alloc_counter.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The services as a returning player meets them: no consent form to answer, nothing filled (no ad
// takes the screen), in memory; their designed delays stay as the game has them.
void InstallServices() {
    engine::services::Settings s;
    s.network = "online";
    s.memory = "ok";
    s.consentRegion = "other";
    s.adFill = 0;
    engine::services::Services::Install(std::move(s));
}

bool Initialised() {
    return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize();
}

void BM_StartUpRealWork(benchmark::State& state) {
    engine::Log::SetConsole(false);
    // Data files, synthesised clips and the city's layout and meshes are made once per process:
    // the cold variant makes them again in each start, as a fresh launch would.
    const bool cold = state.range(0) != 0;
    double gameSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Engine eng = engine::Engine::ForTest();
            engine::Runtime& rt = eng.runtime();
            InstallServices();
            state.ResumeTiming();
            if (cold) {
                // Rebuild what a fresh process would build.
                benchmark::DoNotOptimize(content::LoadBuiltInGameData());
                for (const char* n : SoundManager::SourceNames())
                    benchmark::DoNotOptimize(content::SynthesiseClip(n));
                const city::CityLayout layout = city::GenerateCity();
                benchmark::DoNotOptimize(city::BuildCityMeshes(layout));
                benchmark::DoNotOptimize(city::LoadCityNavMesh(layout, city::kCityNavMeshPath));
            }
            content::StartGame();
            frames = 0;
            while (!Initialised() && frames < 60 * 30) {
                rt.Step(kDt);
                ++frames;
            }
            gameSeconds = rt.gameTime();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["designed_wait_s"] = gameSeconds;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartUpRealWork)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame of the gameplay scene with the order loop cycling through unanswered offers
// (tutorial done): waits, offers, ticks and time-outs; nothing else of play exists yet.
void BM_GameplayIdleFrame(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    InstallServices();
    engine::Prefs::SetInt("CurrentTutorialStep", 13);
    content::StartGame();
    rt.AdvanceUntil(Initialised, 30, kDt);
    rt.Advance(2.0f, kDt);
    const long long before = AllocCount();
    long long frames = 0;
    for (auto _ : state) {
        rt.Step(kDt);
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(AllocCount() - before) / frames : 0.0;
}
BENCHMARK(BM_GameplayIdleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
