// Riding through traffic: a whole gameplay frame with the courier on the motorbike and the road
// traffic around him, one traffic update and one physics step of the same scene.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "bench/support/alloc_counter.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/traffic/traffic.h"
#include "gameplay/Scenes.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// The gameplay scene as the game builds it, the courier seated on the motorbike and moving.
struct RidingScene {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::PhysicsWorld& physics = eng.physics();
    engine::InputSystem& input = eng.input();
    VehicleBase* bike = nullptr;
    bool throttle = true;
    int frames = 0;
    float topSpeed = 0;

    RidingScene() {
        rt.BeginBuild();
        content::BuildGameplayScene();
        rt.EndBuild();
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                        30.0f);
        rt.Advance(1.5f);
        bike = VehicleManager::Instance() ? VehicleManager::Instance()->CurrentVehicleBase() : nullptr;
        if (!bike) return;
        // Walk up to the gate point and get on.
        if (MyCharacterController* courier = MyCharacterController::Instance())
            courier->transform()->SetPosition(bike->VehicleCornersTransList().back()->position() + engine::Vec3(0, 0.05f, 0));
        rt.Advance(0.5f);
        Press(engine::Key::E);
        rt.Advance(1.5f);
        input.FeedKey(engine::Key::W, true);
        rt.Advance(2.0f);
    }
    void Press(engine::Key k) {
        input.FeedKey(k, true);
        rt.Advance(2 * kFrame);
        input.FeedKey(k, false);
        rt.Advance(kFrame);
    }
    // Three seconds on the throttle, three on the brake, so the ride stays on its street.
    void Frame() {
        if (++frames % 180 == 0) {
            throttle = !throttle;
            input.FeedKey(engine::Key::W, throttle);
            input.FeedKey(engine::Key::Space, !throttle);
        }
        rt.Step(kFrame);
        if (bike) topSpeed = std::max(topSpeed, bike->CurrentSpeed());
    }
    void Counters(benchmark::State& state, long allocs) {
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
        state.counters["seated"] = bike && bike->IsControlledByPlayer() ? 1 : 0;
        state.counters["top_km/h"] = topSpeed;
        engine::TrafficSystem* traffic = engine::TrafficSystem::Instance();
        state.counters["traffic_cars"] = traffic ? traffic->activeCarCount() : 0;
        state.counters["colliders"] = physics.collisionObjectCount();
    }
};

void BM_GameplayFrameRidingInTraffic(benchmark::State& state) {
    engine::Log::SetConsole(false);
    RidingScene scene;
    for (int i = 0; i < 600; ++i) scene.Frame();  // every pool and buffer at its size
    const long before = AllocCount();
    for (auto _ : state) scene.Frame();
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_GameplayFrameRidingInTraffic)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_TrafficUpdate(benchmark::State& state) {
    engine::Log::SetConsole(false);
    RidingScene scene;
    engine::TrafficSystem* traffic = engine::TrafficSystem::Instance();
    if (!traffic) {
        state.SkipWithError("no traffic in the scene");
        return;
    }
    for (int i = 0; i < 600; ++i) traffic->Step(engine::Runtime::kFixedStep);
    const long before = AllocCount();
    for (auto _ : state) traffic->Step(engine::Runtime::kFixedStep);
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_TrafficUpdate)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepWithRiddenBike(benchmark::State& state) {
    engine::Log::SetConsole(false);
    RidingScene scene;
    for (int i = 0; i < 600; ++i) scene.Frame();
    const long before = AllocCount();
    for (auto _ : state) scene.physics.PhysicsStep(engine::Runtime::kFixedStep);
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_PhysicsStepWithRiddenBike)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
