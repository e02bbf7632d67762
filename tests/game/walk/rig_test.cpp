// The rig handler's ragdoll switch and root alignment, the clip-event relay and the posed
// character's starting pose.
#include <vector>

#include "Scripts/Character/AnimationEventHandler.h"
#include "Scripts/Character/AnimationHandler.h"
#include "Scripts/Character/CharacterRigHandler.h"
#include "engine/anim/animator.h"
#include "engine/assembly/engine.h"
#include "walk_fixture.h"

namespace {

using engine::Vec3;

// Builds a two-limb ragdoll: a root with main body, capsule and animator, and below it Hips and
// Leg, each with a body and a collider, joined by one hinge. That gives the counts the tests
// expect: two limb colliders, two limb bodies, one joint. Preparation is left to each test,
// because one of them needs it not done.
struct RagdollTest : WalkFixture {
    CharacterRigHandler* rig = nullptr;
    engine::GameObject* root = nullptr;
    engine::GameObject* hips = nullptr;
    engine::Animator* animator = nullptr;
    engine::Rigidbody* mainRb = nullptr;
    engine::Collider* mainCol = nullptr;

    void SetUp() override {
        engine::Runtime::Current().BeginBuild();
        root = engine::GameObject::Create("Pedestrian");
        root->transform()->SetPosition(Vec3(0, 5, 0));
        mainRb = root->AddComponent<engine::Rigidbody>();
        mainCol = root->AddComponent<engine::CapsuleCollider>();
        animator = root->AddComponent<engine::Animator>();
        hips = engine::GameObject::Create("Hips", root->transform());
        // The hips start one unit above the root, so bringing the root to the hips is a real move
        // and not a no-op.
        hips->transform()->SetLocalPosition(Vec3(0, 1, 0));
        hips->AddComponent<engine::Rigidbody>();
        hips->AddComponent<engine::BoxCollider>();
        engine::GameObject* leg = engine::GameObject::Create("Leg", hips->transform());
        leg->transform()->SetLocalPosition(Vec3(0, -0.5f, 0));
        auto* legRb = leg->AddComponent<engine::Rigidbody>();
        leg->AddComponent<engine::CapsuleCollider>()->SetHeight(0.5f);
        auto* joint = leg->AddComponent<engine::HingeJoint>();
        joint->connectedBody = hips->GetComponent<engine::Rigidbody>();
        (void)legRb;
        rig = root->AddComponent<CharacterRigHandler>();
        // The limb parts hang from Hips, which counts as a limb itself. The root's body and
        // collider are handed over separately below and are not among the two collected.
        rig->rigsParentTrans = hips->transform();
        rig->parentTrans = root->transform();
        rig->mainBodyRb = mainRb;
        rig->mainBodyCol = mainCol;
        rig->animator = animator;
        engine::Runtime::Current().EndBuild();
        Frames(1);
    }
};

// Both values are tried, so whichever state isRagDoll starts in, one of the calls asks for a
// change. Neither may touch the animator or the main body before the references have been stored.
TEST_F(RagdollTest, AnUnpreparedRagdollDoesNothing) {
    rig->SetRagDoll(false);
    rig->SetRagDoll(true);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(mainCol->enabled());
    EXPECT_FALSE(mainRb->isKinematic());
}

TEST_F(RagdollTest, PreparationLeavesItAnimatedAndTheSwitchFlipsEveryPart) {
    rig->StoreRagDollReferencesAndInitialize();
    ASSERT_EQ(rig->bodyColliders.size(), 2u);
    ASSERT_EQ(rig->bodyRbs.size(), 2u);
    ASSERT_EQ(rig->bodyjoints.size(), 1u);
    EXPECT_TRUE(rig->bodyjoints[0]->enableProjection);
    EXPECT_TRUE(rig->initializeForRagDoll);
    EXPECT_FALSE(rig->isRagDoll);
    for (auto& c : rig->bodyColliders) EXPECT_FALSE(c->enabled());
    for (auto& b : rig->bodyRbs) EXPECT_TRUE(b->isKinematic());
    // While animated the limbs stay out of the physics world, joints and all.
    Frames(1);
    // Enabled and kinematic flags are checked straight after the call, but world membership and
    // built joints only after a frame has run.
    for (auto& b : rig->bodyRbs) EXPECT_FALSE(b->inWorld());
    EXPECT_FALSE(rig->bodyjoints[0]->built());
    // Taken after that frame, when the limbs are out of the world, so it is the baseline for both
    // counts below.
    const int animatedObjects = eng.physics().collisionObjectCount();

    rig->SetRagDoll(true);
    EXPECT_FALSE(animator->enabled());
    // The main body and the limbs swap roles: the root turns kinematic with its collider off while
    // the limbs become dynamic with theirs on. A main capsule left enabled would overlap the limbs
    // it surrounds.
    EXPECT_TRUE(mainRb->isKinematic());
    EXPECT_FALSE(mainCol->enabled());
    for (auto& c : rig->bodyColliders) EXPECT_TRUE(c->enabled());
    for (auto& b : rig->bodyRbs) EXPECT_FALSE(b->isKinematic());
    Frames(1);
    for (auto& b : rig->bodyRbs) EXPECT_TRUE(b->inWorld());
    EXPECT_TRUE(rig->bodyjoints[0]->built());
    // The two lists run in the same order, so index 1 names the same limb in both.
    EXPECT_EQ(rig->bodyColliders[1]->attachedRigidbody(), rig->bodyRbs[1].get()) << "each limb's collider on its own body";
    // The net change is plus two, one per limb, although the main collider has been switched off.
    EXPECT_EQ(eng.physics().collisionObjectCount(), animatedObjects + 2);
    // A second call asks for the state it is already in: nothing happens.
    animator->SetEnabled(true);
    // The animator was re-enabled by hand as a marker. A switch that ran again would turn it off,
    // as the first one did.
    rig->SetRagDoll(true);
    EXPECT_TRUE(animator->enabled());

    rig->SetRagDoll(false);
    Frames(1);
    for (auto& b : rig->bodyRbs) EXPECT_FALSE(b->inWorld());
    EXPECT_FALSE(rig->bodyjoints[0]->built());
    EXPECT_EQ(eng.physics().collisionObjectCount(), animatedObjects);
}

TEST_F(RagdollTest, LeavingTheRagdollBringsTheRootToTheHips) {
    rig->StoreRagDollReferencesAndInitialize();
    rig->SetRagDoll(true);
    struct Case {
        engine::Quat hipsRotation;
        bool turns;
        float yaw;
    };
    // Hips lying facing +X: the root turns to face +X. Hips facing straight up: the root keeps its yaw.
    for (const Case c :
         {Case{engine::math::Euler(0, 90, 0), true, 90.0f}, Case{engine::math::Euler(-90, 0, 0), false, 0}}) {
        // In the first pass this repeats the call above and does nothing. In the second it is
        // needed, since the first pass ended by leaving the ragdoll.
        rig->SetRagDoll(true);
        // The first case leaves the root at yaw 90. Without this reset the second case, which
        // expects yaw 0, would start from 90.
        root->transform()->SetRotation(engine::Quat(1, 0, 0, 0));
        // The hips are a child of the root, so their world pose has to be set after the root's
        // rotation, which would otherwise carry them along.
        hips->transform()->SetPositionAndRotation(Vec3(3, 0.3f, 4), c.hipsRotation);
        rig->SetRagDoll(false);
        // The root takes the hips' world position. As moving a parent moves its children, the hips
        // must also end up back at (3, 0.3, 4), which the next check covers.
        EXPECT_NEAR(glm::length(root->transform()->position() - Vec3(3, 0.3f, 4)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(hips->transform()->position() - Vec3(3, 0.3f, 4)), 0.0f, 1e-4f)
            << "the bones stay";
        // DeltaAngle compares around the circle, so a yaw of 359.995 is 0.005 from 0 and passes.
        EXPECT_NEAR(engine::math::DeltaAngle(Yaw(root->transform()), c.yaw), 0.0f, 0.01f);
        EXPECT_TRUE(animator->enabled());
        EXPECT_TRUE(mainCol->enabled());
    }
}

TEST(AnimationRelays, ClipEventsReachTheirSerializedEvents) {
    engine::Engine eng = engine::Engine::ForTest();
    auto* relay = engine::GameObject::Create("Relay")->AddComponent<AnimationEventHandler>();
    // The foot events carry no argument, so they log -1 and -2, which cannot be confused with the
    // attack's own number. The 3 must arrive unchanged, and in call order.
    std::vector<int> got;
    const engine::Subscription left = relay->LeftFootEvent.Add([&] { got.push_back(-1); });
    const engine::Subscription right = relay->RightFootEvent.Add([&] { got.push_back(-2); });
    const engine::Subscription attack = relay->SetAttackTriggerEvent.Add([&](int i) { got.push_back(i); });
    relay->OnAnimationEvent("LeftFoot", 0);
    relay->OnAnimationEvent("SetAttackTrigger", 3);
    relay->OnAnimationEvent("RightFoot", 0);
    relay->OnAnimationEvent("IsInAttack", 0);  // nothing bound: nothing happens
    EXPECT_EQ(got, (std::vector<int>{-1, 3, -2}));
}

TEST(AnimationRelays, APosedCharacterTakesItsStartingPoseWhenEnabled) {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    auto graph = std::make_shared<engine::AnimatorGraph>();
    graph->Int("sitState").Bool("None").Bool("stand").Bool("sit").Bool("lay");
    auto& layer = graph->AddLayer("Base");
    layer.states.push_back(engine::ClipState("Idle", engine::clips::Idle()));
    // Both states play the same clip, so only the state's name can tell that the handler went to
    // "None" and did not stay in "Idle", the first one added.
    layer.states.push_back(engine::ClipState("None", engine::clips::Idle()));
    rt.BeginBuild();
    engine::GameObject* go = engine::GameObject::Create("Sitter");
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetGraph(graph);
    auto* pose = go->AddComponent<AnimationHandler>();
    pose->animator = animator;
    // The starting values are set before EndBuild because the pose is taken as the component is
    // enabled. The checks follow at once, with no frame in between.
    pose->initialSitState = SitAnimationState::sitCarDrive;
    pose->initialAnimationBaseStateType = AnimationIBaseStateType::sit;
    rt.EndBuild();
    // sitCarDrive reaches the graph as its integer value, 4, while the base state sets the bool of
    // the same name, "sit".
    EXPECT_EQ(animator->GetInteger("sitState"), 4);
    EXPECT_TRUE(animator->GetBool("sit"));
    EXPECT_FALSE(animator->GetBool("stand"));
    EXPECT_TRUE(animator->IsInState(0, "None")) << "the default action is the state named \"None\"";
}

}  // namespace
