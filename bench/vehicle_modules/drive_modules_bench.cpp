// The driving feel's cost: the ridden car's physics-step work with every module busy (engine, hand-brake
// drift with its slip pass, nitro, engine and screech sounds), and whole gameplay frames of that ride.
#include <benchmark/benchmark.h>

#include "Scripts/Vehicle/GroundVehicle.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleNOSHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/gameplay_scene.h"
#include "engine/core/log.h"

namespace {

constexpr float kFrame = GameplayBenchScene::kFrame;

// The courier in the car, throttle, steering, hand-brake and nitro held in turns so every module has
// work.
struct DriftScene : GameplayBenchScene {
    GroundVehicle* car = nullptr;
    VehicleGearBoxHandler* gearBox = nullptr;
    VehicleDriftHandler* drift = nullptr;
    VehicleNOSHandler* nitro = nullptr;
    VehicleSoundHandler* sound = nullptr;
    int frames = 0;

    DriftScene() {
        VehicleManager* roster = VehicleManager::Instance();
        if (!roster) return;
        roster->SpawnVehicle(1, true);
        rt.Advance(1.0f);
        car = dynamic_cast<GroundVehicle*>(roster->CurrentVehicleBase());
        if (!car) return;
        GetOn(car, 2.0f);
        gearBox = car->GetVehicleModule<VehicleGearBoxHandler>(VehicleModuleType::GearBox);
        drift = car->GetVehicleModule<VehicleDriftHandler>(VehicleModuleType::DriftHandler);
        nitro = car->GetVehicleModule<VehicleNOSHandler>(VehicleModuleType::NOSHandler);
        sound = car->GetVehicleModule<VehicleSoundHandler>(VehicleModuleType::SoundHandler);
        input.FeedKey(engine::Key::W, true);
        rt.Advance(2.0f);
    }
    bool ready() const { return car && car->IsControlledByPlayer() && gearBox && drift && nitro && sound; }
    // Two seconds of throttle and nitro, then a second of hand-brake turn; the car is put back on
    // its street every few seconds so the ride never leaves it.
    void Frame() {
        const int phase = ++frames % 180;
        if (phase == 0) {
            input.FeedKey(engine::Key::Space, false);
            input.FeedKey(engine::Key::D, false);
            input.FeedKey(engine::Key::W, true);
            input.FeedKey(engine::Key::LeftShift, true);
        } else if (phase == 120) {
            input.FeedKey(engine::Key::LeftShift, false);
            input.FeedKey(engine::Key::Space, true);
            input.FeedKey(engine::Key::D, true);
        }
        if (frames % 540 == 0 && car) {
            car->transform()->SetPosition(home);
            car->RB()->SetVelocity(engine::Vec3(0));
        }
        rt.Step(kFrame);
    }
    // One physics step of the ridden car's own work with every module.
    void VehicleStep() {
        car->FixedUpdate();
        gearBox->FixedUpdate();
        drift->FixedUpdate();
        drift->DetectSlipPass();
        nitro->UpdateNOSPass();
        sound->FixedUpdate();
    }
    void Counters(benchmark::State& state, long allocs) {
        state.counters["allocs/iter"] =
            benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
        state.counters["seated"] = ready() ? 1 : 0;
        state.counters["km/h"] = car ? car->CurrentSpeed() : 0;
    }
    engine::Vec3 home{0};
};

void BM_RiddenCarStepAllModules(benchmark::State& state) {
    engine::Log::SetConsole(false);
    DriftScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the courier is not in the car");
        return;
    }
    scene.nitro->isNOSOn = true;
    scene.car->isBraking = true;
    for (int i = 0; i < 200; ++i) scene.VehicleStep();
    const long before = AllocCount();
    for (auto _ : state) scene.VehicleStep();
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_RiddenCarStepAllModules)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_GameplayFrameDriftingWithNitro(benchmark::State& state) {
    engine::Log::SetConsole(false);
    DriftScene scene;
    if (!scene.ready()) {
        state.SkipWithError("the courier is not in the car");
        return;
    }
    scene.home = scene.car->transform()->position();
    for (int i = 0; i < 600; ++i) scene.Frame();  // every pool and buffer at its size
    const long before = AllocCount();
    SetAllocTrace(AllocTraceWanted());
    for (auto _ : state) scene.Frame();
    SetAllocTrace(false);
    scene.Counters(state, AllocCount() - before);
}
BENCHMARK(BM_GameplayFrameDriftingWithNitro)->Iterations(2000)->Repetitions(3)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
