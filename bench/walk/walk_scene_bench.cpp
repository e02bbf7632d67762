// A whole gameplay frame while the courier walks the city: the scene as the game builds it (city
// colliders, courier, cameras, hub, order loop), with Bullet stepping. For context beside the
// courier's own cost in bench_walk.
#include <benchmark/benchmark.h>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "bench/support/alloc_counter.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "gameplay/Scenes.h"
#include "player/Courier.h"

namespace {

void BM_GameplayFrameWhileWalking(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::PhysicsWorld& physics = eng.physics();
    engine::InputSystem& input = eng.input();
    rt.BeginBuild();
    content::BuildGameplayScene();
    rt.EndBuild();
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                    30.0f);
    input.FeedControl(content::kStickControl, engine::Vec2(0.3f, 1.0f));
    rt.Advance(2.0f);
    const long before = AllocCount();
    for (auto _ : state) rt.Step(1.0f / 60);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocCount() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["colliders"] = physics.collisionObjectCount();
    state.counters["casts"] =
        engine::Camera::main()->GetComponent<RaycastFoodBoxInteraction>()->lastCastCount;
}
BENCHMARK(BM_GameplayFrameWhileWalking)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
