// Riding through traffic: a whole gameplay frame with the courier on the motorbike, the road
// traffic and the walkers around him, one traffic update and one physics step of the same scene.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/gameplay_scene.h"
#include "engine/core/log.h"
#include "engine/traffic/traffic.h"

namespace {

constexpr float kFrame = GameplayBenchScene::kFrame;

// The courier seated on the motorbike and moving.
struct RidingScene : GameplayBenchScene {
    // eng belongs to the base scene, which is fully built before this reference is bound.
    engine::PhysicsWorld& physics = eng.physics();
    VehicleBase* bike = nullptr;
    bool throttle = true;
    int frames = 0;
    float topSpeed = 0;

    // With no manager or no current vehicle this stops early: bike stays null, no walkers are
    // added and W is not pressed. The seated counter then reads 0, which marks a run that measured
    // no ride.
    RidingScene() {
        bike = VehicleManager::Instance() ? VehicleManager::Instance()->CurrentVehicleBase() : nullptr;
        if (!bike) return;
        GetOn(bike, 1.5f);
        FillPavements();
        input.FeedKey(engine::Key::W, true);
        rt.Advance(2.0f);
    }
    // Three seconds on the throttle, three on the brake, so the ride stays on its street.
    void Frame() {
        // The count rises before the test, so the first swap comes on frame 180. W is held through
        // frame 179, Space from 180 to 359, then W again. throttle starts true to match the key
        // pressed in the constructor.
        if (++frames % 180 == 0) {
            throttle = !throttle;
            input.FeedKey(engine::Key::W, throttle);
            input.FeedKey(engine::Key::Space, !throttle);
        }
        rt.Step(kFrame);
        if (bike) topSpeed = std::max(topSpeed, bike->CurrentSpeed());
    }
    // Call it after the timed loop, since it divides by the iterations done. The callers pass the
    // AllocCount() difference as an argument, so it is taken before the counter entries made here
    // can allocate.
    void Counters(benchmark::State& state, long allocs) {
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
        state.counters["seated"] = bike && bike->IsControlledByPlayer() ? 1 : 0;
        state.counters["top_km/h"] = topSpeed;
        engine::TrafficSystem* traffic = engine::TrafficSystem::Instance();
        state.counters["traffic_cars"] = traffic ? traffic->activeCarCount() : 0;
        NPCManager* walkers = NPCManager::Instance();
        state.counters["walkers"] = walkers ? static_cast<double>(walkers->activeSpawnedNPCObjList.size()) : 0;
        state.counters["colliders"] = physics.collisionObjectCount();
    }
};

void BM_GameplayFrameRidingInTraffic(benchmark::State& state) {
    engine::Log::SetConsole(false);
    RidingScene scene;
    // Swaps fall on frames 180, 360 and 540, so timing starts on the brake and the throttle
    // returns on frame 720, the 120th timed one.
    for (int i = 0; i < 600; ++i) scene.Frame();  // every pool and buffer at its size
    const long before = AllocCount();
    SetAllocTrace(AllocTraceWanted());
    for (auto _ : state) scene.Frame();
    SetAllocTrace(false);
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
    // Only the traffic is stepped, in warm-up and timing alike; Frame() does not run here, so
    // top_km/h stays 0.
    for (int i = 0; i < 600; ++i) traffic->Step(engine::Runtime::kFixedStep);
    const long before = AllocCount();
    for (auto _ : state) traffic->Step(engine::Runtime::kFixedStep);
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_TrafficUpdate)->Iterations(5000)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepWithRiddenBike(benchmark::State& state) {
    engine::Log::SetConsole(false);
    RidingScene scene;
    // The loop below steps physics alone, so top_km/h comes from these 600 frames.
    for (int i = 0; i < 600; ++i) scene.Frame();
    const long before = AllocCount();
    for (auto _ : state) scene.physics.PhysicsStep(engine::Runtime::kFixedStep);
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_PhysicsStepWithRiddenBike)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
