// The walking courier's per-frame cost: its physics step (ground test, gravity, animation
// parameters, turning, camera input, the animator's root motion moving the capsule) plus the
// camera update, with the stick held and the camera orbiting. Goal: under 20 us a frame.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "bench/support/alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/assembly/engine.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "player/Courier.h"

namespace {

struct World {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::PhysicsWorld& physics = eng.physics();
    engine::InputSystem& input = eng.input();
    content::Courier courier;
    engine::Animator* animator = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::RigBuilder* rig = nullptr;

    World() {
        engine::Log::SetConsole(false);
        content::RegisterGameLayers();
        engine::GameObject* g = engine::GameObject::Create("Ground");
        g->transform()->SetPosition(engine::Vec3(0, -0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(4000, 1, 4000));
        courier = content::BuildCourier(nullptr, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        rt.Step(1.0f / 60);
        courier.controller->StartCoroutine(courier.controller->Initialize());
        rt.Advance(0.2f);
        animator = courier.player->GetComponent<engine::Animator>();
        brain = courier.cameras->mainCamera->GetComponent<engine::CameraBrain>();
        rig = courier.player->transform()->Find("Rig")->gameObject()->GetComponent<engine::RigBuilder>();
        // Walk a wide circle: stick held half right, the camera turning slowly.
        input.FeedControl(content::kStickControl, engine::Vec2(0.4f, 0.9f));
        rt.Advance(1.0f);
    }

    // Back to the middle of the ground, so every benchmark walks on it.
    void Home() { courier.player->transform()->SetPosition(engine::Vec3(0)); }

    // What one physics step and one late frame of the courier cost, without the rest of the engine.
    void CourierFrame() {
        constexpr float kStep = engine::Runtime::kFixedStep;
        courier.controller->FixedUpdate();
        animator->Evaluate(kStep);  // root motion moves the capsule
        courier.cameras->ThirPersonCamera()->xAxis.inputValue = 0.5f;
        brain->ManualUpdate(kStep);
    }
};

World& TheWorld() {
    static World w;
    return w;
}

// Where the courier ended up, so a run that left the ground shows.
void Where(benchmark::State& state, World& w) {
    const engine::Vec3 p = w.courier.player->transform()->position();
    state.counters["y"] = p.y;
    state.counters["dist"] = glm::length(engine::Vec2(p.x, p.z));
    state.counters["grounded"] = w.courier.controller->isGrounded ? 1 : 0;
}

void BM_CourierPhysicsStepAndCamera(benchmark::State& state) {
    World& w = TheWorld();
    w.Home();
    for (int i = 0; i < 200; ++i) w.CourierFrame();
    const long before = AllocCount();
    for (auto _ : state) w.CourierFrame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocCount() - before) /
                                                        static_cast<double>(state.iterations()));
    Where(state, w);
}
BENCHMARK(BM_CourierPhysicsStepAndCamera);

// The same with the limb rig's late-frame pass (constraints at weight 0 on foot).
void BM_CourierFrameWithRig(benchmark::State& state) {
    World& w = TheWorld();
    w.Home();
    for (auto _ : state) {
        w.CourierFrame();
        w.rig->Evaluate();
    }
}
BENCHMARK(BM_CourierFrameWithRig);

// A whole engine frame of 1/50 s (one physics step with Bullet, frame hooks, routines, the brain) for
// context.
void BM_WholeFrameWithTheCourier(benchmark::State& state) {
    World& w = TheWorld();
    const long before = AllocCount();
    w.Home();
    for (auto _ : state) {
        w.input.InjectDrag(engine::Vec2(0.25f, 0));  // a slow look drag keeps it walking a circle
        w.rt.Step(engine::Runtime::kFixedStep);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocCount() - before) /
                                                        static_cast<double>(state.iterations()));
    Where(state, w);
}
BENCHMARK(BM_WholeFrameWithTheCourier);

}  // namespace

BENCHMARK_MAIN();
