// Cost of one animator update on the humanoid (graph, pose, root motion, events) and of the rig.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// Receives the animator's callbacks, so that the measured update includes delivering root motion
// and events. It adds each reported movement to sum and counts the events in steps.
class Mover : public Component, public AnimatorListener {
public:
    Animator* a = nullptr;
    Vec3 sum{0};
    int steps = 0;
    void OnAnimatorMove() override { sum += a->deltaPosition(); }
    void OnAnimationEvent(std::string_view, int) override { ++steps; }
};

struct Character {
    GameObject* go;
    Animator* anim;
    RigBuilder* rig;
    int magnitudeId;
};

// Builds a humanoid with a two-layer graph and, on request, a rig. The benchmarks create their
// Engine before calling it. Without the rig c.rig stays null, because c is value-initialised.
Character Make(bool withRig) {
    Character c{};
    c.go = GameObject::Create("Courier");
    BuildHumanoidSkeleton(c.go->transform());
    auto g = std::make_shared<AnimatorGraph>();
    g->Float("MovementMagnitude").Bool("HoldingItem").Int("VehicleTypeIndex");
    auto& base = g->AddLayer("Base");
    // The numbers are positions on the MovementMagnitude axis: 1 gives Walk alone, and 1.5 lies
    // halfway between Walk and Run.
    base.states.push_back(Blend1DState("Locomotion", "MovementMagnitude",
                                       {{clips::Idle(), 0}, {clips::Walk(), 1}, {clips::Run(), 2}}));
    base.states.push_back(ClipState("Sit", clips::Sit()));
    // The condition needs VehicleTypeIndex above 0. No benchmark here sets it so, which keeps the
    // base layer in Locomotion.
    base.transitions.push_back({"", "Sit", {{"VehicleTypeIndex", ConditionMode::Greater, 0}}, 0.2f});
    g->AddLayer("UpperBody", 1.0f, UpperBodyMask()).states.push_back(ClipState("Hold", clips::Hold()));
    c.anim = c.go->AddComponent<Animator>();
    c.anim->SetGraph(g);
    c.anim->BindSkeleton(c.go->transform());
    // The benchmarks call Evaluate themselves, so one loop pass is one update.
    c.anim->updateMode = Animator::UpdateMode::Manual;
    c.magnitudeId = c.anim->ParameterId("MovementMagnitude");
    c.go->AddComponent<Mover>()->a = c.anim;
    if (withRig) {
        HumanSkeleton s;
        s.Bind(c.go->transform());
        // Each row runs from the root of a limb to its tip, the order in which the loop below
        // reads it.
        const HumanBone limbs[4][3] = {
            {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
            {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
            {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
            {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
        };
        for (auto& l : limbs) {
            auto* ik = GameObject::Create("IK", c.go->transform())->AddComponent<TwoBoneIKConstraint>();
            ik->root = s.bone(l[0]);
            ik->mid = s.bone(l[1]);
            ik->tip = s.bone(l[2]);
            Transform* t = GameObject::Create("Target")->transform();
            // The target starts slightly off the bound tip, so the limb has to bend: a hand at
            // (0.5, 1, 0) gets a target at (0.5, 1.1, 0.2). It has no parent, so it does not move
            // with the character.
            t->SetPosition(s.bone(l[2])->position() + Vec3(0, 0.1f, 0.2f));
            ik->target = t;
        }
        auto* aim = GameObject::Create("Aim", c.go->transform())->AddComponent<MultiAimConstraint>();
        aim->constrainedObject = s.bone(HumanBone::Chest);
        Transform* t = GameObject::Create("AimTarget")->transform();
        t->SetPosition(Vec3(1, 1.5f, 5));
        aim->sources = {{t, 1.0f}};
        c.rig = c.go->AddComponent<RigBuilder>();
        // Build comes last, when the four limb constraints and the aim constraint exist under the
        // character and have their bones and targets.
        c.rig->Build();
    }
    return c;
}

void BM_AnimatorPhysicsStep(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    Character c = Make(false);
    c.anim->SetFloat(c.magnitudeId, 1.0f);
    // Runs 100 updates of 0.02 s, two seconds of animation, so that start-up work and first-time
    // allocations fall outside the measurement.
    for (int i = 0; i < 100; ++i) c.anim->Evaluate(0.02f);
    const long before = AllocCount();
    for (auto _ : state) {
        c.anim->SetFloat(c.magnitudeId, 1.0f, 1.0f, 0.2f);
        c.anim->Evaluate(0.02f);
    }
    // This is the total over all iterations, not a figure per update, so even one allocation in
    // the loop shows up.
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
}
BENCHMARK(BM_AnimatorPhysicsStep);

// Sets the parameters by name instead of by a stored id. Evaluate is not called, so the time is
// that of the three lookups and writes.
void BM_AnimatorByName(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    Character c = Make(false);
    for (auto _ : state) {
        c.anim->SetFloat("MovementMagnitude", 1.0f, 1.0f, 0.2f);
        c.anim->SetBool("HoldingItem", true);
        c.anim->SetInteger("VehicleTypeIndex", 0);
    }
}
BENCHMARK(BM_AnimatorByName);

void BM_RigFourLimbsAndSpine(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    Character c = Make(true);
    // The animator poses the skeleton once, and one rig pass runs before counting begins. The loop
    // then repeats only the rig, so animator cost stays out of the result.
    c.anim->Evaluate(0.02f);
    c.rig->Evaluate();
    const long before = AllocCount();
    for (auto _ : state) c.rig->Evaluate();
    state.counters["allocs"] = static_cast<double>(AllocCount() - before);
}
BENCHMARK(BM_RigFourLimbsAndSpine);

}  // namespace

BENCHMARK_MAIN();
