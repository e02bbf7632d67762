// An idle courier: what one physics step costs when nobody moves (the ground test, gravity, the
// root-motion move, Bullet's step) and what the cone detector's search costs, with and without a
// crowd of untagged bodies within its reach. Goal: the step under 2 us, the search independent of
// the crowd.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "bench/support/alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "player/Courier.h"

namespace {

constexpr float kStep = engine::Runtime::kFixedStep;

struct IdleWorld {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::PhysicsWorld& physics = eng.physics();
    content::Courier courier;
    engine::Animator* animator = nullptr;
    RaycastFoodBoxInteraction* cone = nullptr;

    explicit IdleWorld(int crowd) {
        engine::Log::SetConsole(false);
        content::RegisterGameLayers();
        engine::GameObject* g = engine::GameObject::Create("Ground");
        g->transform()->SetPosition(engine::Vec3(0, -0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(4000, 1, 4000));
        courier = content::BuildCourier(nullptr, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
        // Untagged boxes on a ring around the courier, all within the cone's reach.
        for (int i = 0; i < crowd; ++i) {
            auto* b = engine::GameObject::Create("Crate");
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(crowd);
            b->transform()->SetPosition(engine::Vec3(2.5f * std::cos(a), 0.3f + 0.05f * static_cast<float>(i % 5),
                                                     2.5f * std::sin(a)));
            b->AddComponent<engine::BoxCollider>()->SetSize(engine::Vec3(0.4f));
        }
        rt.Step(1.0f / 60);
        courier.controller->StartCoroutine(courier.controller->Initialize());
        rt.Advance(1.0f);
        animator = courier.player->GetComponent<engine::Animator>();
        cone = courier.cameras->mainCamera->GetComponent<RaycastFoodBoxInteraction>();
    }
    // The courier's physics step as the engine runs it: its hooks, the root motion, Bullet.
    void Step() {
        courier.controller->FixedUpdate();
        animator->Evaluate(kStep);
        physics.PhysicsStep(kStep);
    }
};

void Report(benchmark::State& state, IdleWorld& w, long before) {
    state.counters["allocs/step"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(state.iterations());
    state.counters["grounded"] = w.courier.controller->isGrounded ? 1 : 0;
    state.counters["y"] = w.courier.player->transform()->position().y;
    state.counters["casts"] = w.cone->lastCastCount;
}

// Game code plus Bullet for one idle step.
void BM_IdleCourierStep(benchmark::State& state) {
    IdleWorld w(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i) w.Step();
    const long before = AllocCount();
    for (auto _ : state) w.Step();
    Report(state, w, before);
}
BENCHMARK(BM_IdleCourierStep)->Arg(0)->Arg(40);

// Baseline: Bullet's step of the same world alone.
void BM_IdleWorldBulletStepOnly(benchmark::State& state) {
    IdleWorld w(static_cast<int>(state.range(0)));
    const long before = AllocCount();
    for (auto _ : state) w.physics.PhysicsStep(kStep);
    Report(state, w, before);
}
BENCHMARK(BM_IdleWorldBulletStepOnly)->Arg(0)->Arg(40);

// The cone detector's frame with nothing tagged near; 40 untagged boxes overflow its old 32-slot buffer.
void BM_IdleConeSearch(benchmark::State& state) {
    IdleWorld w(static_cast<int>(state.range(0)));
    const long before = AllocCount();
    for (auto _ : state) w.cone->Update();
    Report(state, w, before);
}
BENCHMARK(BM_IdleConeSearch)->Arg(0)->Arg(8)->Arg(40);

}  // namespace

BENCHMARK_MAIN();
