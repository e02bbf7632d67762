/*
 * Drives the arm IK and the aim constraint directly and through the frame loop, and measures where
 * the bones end up. The fixture hangs one TwoBoneIKConstraint under the body, points it at the
 * left arm and a free target, then adds the RigBuilder that collects it. Most tests move the
 * target, call Evaluate and compare the hand with it. Constraints added after the builder take
 * part only once Build has run or the builder has started.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/rig.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct RigTest : ::testing::Test {
    // Must come before rt, which refers into it, as members are initialised in the order they are
    // declared.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* body = nullptr;
    HumanSkeleton skel;
    RigBuilder* builder = nullptr;
    TwoBoneIKConstraint* arm = nullptr;
    Transform* target = nullptr;
    void SetUp() override {
        body = GameObject::Create("Body");
        BuildHumanoidSkeleton(body->transform());
        ASSERT_TRUE(skel.Bind(body->transform()));
        GameObject* rig = GameObject::Create("Rig", body->transform());
        arm = GameObject::Create("LeftHandIK", rig->transform())->AddComponent<TwoBoneIKConstraint>();
        arm->root = skel.bone(HumanBone::LeftUpperArm);
        arm->mid = skel.bone(HumanBone::LeftLowerArm);
        arm->tip = skel.bone(HumanBone::LeftHand);
        // Created without a parent, so moving the body or its bones does not drag the target
        // along.
        target = GameObject::Create("Target")->transform();
        arm->target = target;
        // Added after the arm constraint on purpose: the builder collects what is already below
        // the body when it is added, so the tests need no Build call for the arm.
        builder = body->AddComponent<RigBuilder>();
    }
    Vec3 Hand() const { return skel.bone(HumanBone::LeftHand)->position(); }
    Vec3 Shoulder() const { return skel.bone(HumanBone::LeftUpperArm)->position(); }
};

}  // namespace

TEST_F(RigTest, TwoBoneIKPutsTheHandOnReachableTargets) {
    const Vec3 shoulder = Shoulder();
    // The distances from the shoulder run from about 0.33 to 0.52, inside the arm's full reach of
    // 0.54. The last one, (0, -0.52, 0.02), is nearly straight, where a small error in the elbow
    // angle shows most.
    const Vec3 offsets[] = {
        {0, -0.3f, 0.3f}, {0.2f, 0, 0.35f}, {-0.3f, 0.2f, 0.1f}, {0, 0.4f, 0}, {0.1f, -0.1f, -0.3f}, {0, -0.52f, 0.02f},
    };
    for (const Vec3& o : offsets) {
        SCOPED_TRACE(testing::Message() << o.x << "," << o.y << "," << o.z);
        target->SetPosition(shoulder + o);
        builder->Evaluate();
        EXPECT_NEAR(glm::length(Hand() - target->position()), 0.0f, 1e-3f);
        // Bones keep their lengths.
        EXPECT_NEAR(glm::length(skel.bone(HumanBone::LeftLowerArm)->position() - Shoulder()), 0.28f, 1e-4f);
    }
}

TEST_F(RigTest, OutOfReachTargetStretchesTheArmTowardsIt) {
    target->SetPosition(Shoulder() + Vec3(0, 0, 2.0f));
    builder->Evaluate();
    const Vec3 dir = glm::normalize(Hand() - Shoulder());
    EXPECT_NEAR(glm::dot(dir, Vec3(0, 0, 1)), 1.0f, 1e-3f);
    // Full stretch is the 0.28 upper arm plus a 0.26 forearm, however far away the target is.
    EXPECT_NEAR(glm::length(Hand() - Shoulder()), 0.54f, 1e-3f);
}

TEST_F(RigTest, WeightBlendsAndDoesNotCompoundOverFrames) {
    const Vec3 rest = Hand();
    target->SetPosition(Shoulder() + Vec3(0, -0.25f, 0.25f));
    arm->weight = 0.0f;
    builder->Evaluate();
    EXPECT_NEAR(glm::length(Hand() - rest), 0.0f, 1e-5f);
    arm->weight = 0.5f;
    builder->Evaluate();
    const Vec3 half = Hand();
    // Half weight puts the hand at the midpoint between its rest position and the target.
    EXPECT_NEAR(glm::length(half - (rest + target->position()) * 0.5f), 0.0f, 1e-3f);
    // With no new animated pose between frames the rig starts again from the animated one.
    for (int i = 0; i < 5; ++i) builder->Evaluate();
    EXPECT_NEAR(glm::length(Hand() - half), 0.0f, 1e-4f);
    // Disabling the rig gives the animated pose back.
    builder->SetEnabled(false);
    EXPECT_NEAR(glm::length(Hand() - rest), 0.0f, 1e-4f);
}

TEST_F(RigTest, HintChoosesWhereTheElbowPoints) {
    Transform* hint = GameObject::Create("Hint")->transform();
    arm->hint = hint;
    target->SetPosition(Shoulder() + Vec3(0, -0.2f, 0.3f));
    for (float side : {-1.0f, 1.0f}) {
        hint->SetPosition(Shoulder() + Vec3(side * 0.5f, -0.2f, 0.1f));
        builder->Evaluate();
        EXPECT_NEAR(glm::length(Hand() - target->position()), 0.0f, 1e-3f);
        const Vec3 elbow = skel.bone(HumanBone::LeftLowerArm)->position();
        // Multiplying by side folds both cases into one check: an elbow 0.1 to the left with side
        // -1 gives +0.1, which passes.
        EXPECT_GT((elbow.x - Shoulder().x) * side, 0.05f);
    }
}

TEST_F(RigTest, ReparentedTargetIsFollowedAndMissingReferencesAreHarmless) {
    GameObject* seat = GameObject::Create("Seat");
    seat->transform()->SetPosition(Shoulder() + Vec3(0, -0.2f, 0.3f));
    // Passing false keeps the local position rather than the world one, so the target lands on the
    // seat itself.
    target->SetParent(seat->transform(), false);
    builder->Evaluate();
    EXPECT_NEAR(glm::length(Hand() - seat->transform()->position()), 0.0f, 1e-3f);
    GameObject::Destroy(seat);
    // Destruction takes effect during the step, and the target goes with the seat because it is
    // now its child. The constraint's reference must then read as empty.
    rt.Step(0.016f);
    EXPECT_FALSE(arm->target);
    builder->Evaluate();  // no target: nothing happens
    auto* empty = GameObject::Create("Empty", body->transform())->AddComponent<TwoBoneIKConstraint>();
    auto* aim = GameObject::Create("Aim", body->transform())->AddComponent<MultiAimConstraint>();
    builder->Build();
    // The arm from SetUp plus the two unconfigured constraints, which stay in the list although
    // they have nothing to work on.
    EXPECT_EQ(builder->constraints().size(), 3u);
    empty->Solve();
    aim->Solve();
    builder->Evaluate();
}

TEST_F(RigTest, BuildRecollectsConstraintsAddedLater) {
    EXPECT_EQ(builder->constraints().size(), 1u);
    GameObject::Create("RightHandIK", body->transform())->AddComponent<TwoBoneIKConstraint>();
    EXPECT_EQ(builder->constraints().size(), 1u);
    builder->Build();
    EXPECT_EQ(builder->constraints().size(), 2u);
}

TEST_F(RigTest, MultiAimTurnsTowardsTheWeightedTargetsWithinItsLimit) {
    auto* aim = GameObject::Create("SpineAim", body->transform())->AddComponent<MultiAimConstraint>();
    Transform* chest = skel.bone(HumanBone::Chest);
    aim->constrainedObject = chest;
    Transform* a = GameObject::Create("A")->transform();
    Transform* b = GameObject::Create("B")->transform();
    a->SetPosition(chest->position() + Vec3(5, 0, 5));
    b->SetPosition(chest->position() + Vec3(-5, 0, 5));
    aim->sources = {{a, 1.0f}, {b, 1.0f}};  // average: straight ahead
    // Needed because the aim constraint was added after the builder. The later changes to sources
    // and maxAngle need no second Build, as Evaluate reads them afresh.
    builder->Build();
    builder->Evaluate();
    EXPECT_NEAR(glm::dot(chest->forward(), Vec3(0, 0, 1)), 1.0f, 1e-4f);
    aim->sources = {{a, 1.0f}, {b, 0.0f}};
    // With b at weight 0 only the direction to a counts, (5, 0, 5), which is 45 degrees off
    // straight ahead.
    builder->Evaluate();
    EXPECT_NEAR(glm::dot(chest->forward(), glm::normalize(Vec3(1, 0, 1))), 1.0f, 1e-4f);
    aim->maxAngle = 20.0f;
    builder->Evaluate();
    // The 45 degree turn is cut to 20. Rounding can push the dot product just past 1, where acos
    // gives NaN, hence the clamp.
    EXPECT_NEAR(glm::degrees(std::acos(std::clamp(glm::dot(chest->forward(), Vec3(0, 0, 1)), -1.0f, 1.0f))), 20.0f, 0.1f);
}

TEST_F(RigTest, RigRunsAfterTheAnimatorEachFrame) {
    auto* anim = body->AddComponent<Animator>();
    auto g = std::make_shared<AnimatorGraph>();
    g->AddLayer("Base").states.push_back(ClipState("Walk", clips::Walk()));
    anim->SetGraph(g);
    anim->BindSkeleton(body->transform());
    target->SetPosition(Shoulder() + Vec3(0, -0.3f, 0.3f));
    for (int i = 0; i < 30; ++i) {
        rt.Step(1.0f / 60);
        // The walk clip poses the arm anew in each step, so the hand can be on the target here
        // only if the rig solved after the animator.
        EXPECT_NEAR(glm::length(Hand() - target->position()), 0.0f, 1e-3f);
    }
}

TEST(RigBuilderStart, ConstraintsAddedAfterTheBuilderArePickedUpAtStart) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* body = GameObject::Create("Body");
    auto* builder = body->AddComponent<RigBuilder>();
    // Nothing is below the body yet, so collecting on add finds nothing. The first step starts the
    // builder, which looks again.
    EXPECT_TRUE(builder->constraints().empty());
    GameObject::Create("IK", body->transform())->AddComponent<TwoBoneIKConstraint>();
    rt.Step(0.016f);
    EXPECT_EQ(builder->constraints().size(), 1u);
}
