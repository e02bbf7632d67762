// Cost of the camera brain's late-frame update with three rigs, one orbiting.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/assembly/engine.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// Times the brain with three orbiting rigs on one player. Only rig 0 has its priority set, an
// offset component and axis input.
void BM_BrainUpdate(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->AddComponent<Camera>();
    auto* brain = camGo->AddComponent<CameraBrain>();
    Transform* player = GameObject::Create("Player")->transform();
    VirtualCamera* rigs[3];
    for (int i = 0; i < 3; ++i) {
        rigs[i] = GameObject::Create("Rig")->AddComponent<VirtualCamera>();
        rigs[i]->follow = player;
        rigs[i]->lookAt = player;
        rigs[i]->orbit = OrbitStyle::ThreeRings;
    }
    rigs[0]->priority = 11;
    rigs[0]->gameObject()->AddComponent<VirtualCameraOffset>()->offset = Vec3(0.4f, 0, 0);
    // One update before the count starts keeps first-use allocations out of it.
    brain->ManualUpdate(0.016f);
    const long before = AllocCount();
    float x = 0;
    for (auto _ : state) {
        // The player moves on every pass and the axis input is set again, so the rig keeps having
        // work to do instead of settling.
        x += 0.01f;
        player->SetPosition(Vec3(x, 0, x));
        rigs[0]->xAxis.inputValue = 0.5f;
        brain->ManualUpdate(0.016f);
        benchmark::DoNotOptimize(camGo->transform()->position());
    }
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
}
BENCHMARK(BM_BrainUpdate);

// Keeps the brain in the middle of a blend for the whole measurement. At 0.016 s an update, a
// million passes cover 16,000 s of a blend lasting 1e9 s.
void BM_BrainUpdateWhileBlending(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    GameObject* camGo = GameObject::Create("Main Camera");
    auto* brain = camGo->AddComponent<CameraBrain>();
    brain->defaultBlendTime = 1e9f;  // blend forever
    auto* a = GameObject::Create("A")->AddComponent<VirtualCamera>();
    auto* b = GameObject::Create("B")->AddComponent<VirtualCamera>();
    a->priority = 11;
    brain->ManualUpdate(0.016f);
    // B is raised only after an update with A ahead; the change of camera is what starts the
    // blend.
    b->priority = 12;
    for (auto _ : state) brain->ManualUpdate(0.016f);
}
BENCHMARK(BM_BrainUpdateWhileBlending);

}  // namespace

BENCHMARK_MAIN();
