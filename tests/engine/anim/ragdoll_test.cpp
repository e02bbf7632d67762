/*
 * Checks the ragdoll's own logic without a physics engine: which parts it builds, how it joins
 * them and what it tells them when it switches mode. Ragdoll::Build calls the fake builder, which
 * records the bodies and joints it is asked for. SetPhysical then reaches the fake bodies, which
 * store the last value they were given. The tests read those records back instead of simulating
 * anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/ragdoll.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct FakeBody : RagdollBody {
    std::string bone;
    // Starts as the opposite of the animated state (kinematic, no collision), so the checks after
    // Build pass only if Build really set both.
    bool kinematic = false, collision = true;
    Vec3 velocity{0};
    void SetKinematic(bool k) override { kinematic = k; }
    void SetCollisionEnabled(bool on) override { collision = on; }
    void SetVelocity(const Vec3& v) override { velocity = v; }
};

struct FakeBuilder : RagdollBuilder {
    // Non-owning: CreateBody hands the unique_ptr to its caller, so these pointers are good only
    // as long as the ragdoll keeps its bodies.
    std::vector<FakeBody*> bodies;
    struct Joint {
        std::string child, parent;
        RagdollJointKind kind;
    };
    std::vector<Joint> joints;
    std::unique_ptr<RagdollBody> CreateBody(Transform* bone, Transform*, const RagdollPartDesc&) override {
        auto b = std::make_unique<FakeBody>();
        b->bone = bone->gameObject()->name();
        bodies.push_back(b.get());
        return b;
    }
    void CreateJoint(RagdollBody& body, RagdollBody& parent, Transform*, const RagdollPartDesc& part) override {
        // The casts hold because this builder creates nothing but FakeBody, and the bodies passed
        // here are ones it created.
        joints.push_back({static_cast<FakeBody&>(body).bone, static_cast<FakeBody&>(parent).bone, part.joint});
    }
};

struct RagdollTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* go = nullptr;
    HumanSkeleton skel;
    FakeBuilder builder;
    Ragdoll* ragdoll = nullptr;
    Animator* anim = nullptr;
    void SetUp() override {
        go = GameObject::Create("Pedestrian");
        BuildHumanoidSkeleton(go->transform());
        skel.Bind(go->transform());
        anim = go->AddComponent<Animator>();
        ragdoll = go->AddComponent<Ragdoll>();
        ragdoll->animator = anim;
    }
};

}  // namespace

TEST_F(RagdollTest, LayoutJoinsElevenBodiesWithHingesAtElbowsAndKnees) {
    EXPECT_EQ(ragdoll->Build(skel, builder), 11);
    // Eleven bodies in one tree need ten joints, since the root has no parent to be joined to.
    ASSERT_EQ(builder.joints.size(), 10u);
    float mass = 0;
    for (auto& p : HumanoidRagdollLayout(70)) mass += p.mass;
    EXPECT_NEAR(mass, 70.0f, 1e-3f);
    for (const auto& j : builder.joints) {
        // The part name decides the expected kind: LeftLowerArm contains "Lower" and must be a
        // hinge, while Chest does not and must be a cone twist.
        const bool hinge = j.child.find("Lower") != std::string::npos;
        EXPECT_EQ(j.kind, hinge ? RagdollJointKind::Hinge : RagdollJointKind::ConeTwist) << j.child;
    }
    EXPECT_EQ(builder.joints[0].child, "Chest");
    EXPECT_EQ(builder.joints[0].parent, "Hips");
    // Built animated: the limbs follow the bones and collide with nothing.
    for (auto* b : builder.bodies) {
        EXPECT_TRUE(b->kinematic);
        EXPECT_FALSE(b->collision);
    }
}

TEST_F(RagdollTest, SwitchingTogglesBodiesAndAnimatorOnlyOnChange) {
    ragdoll->Build(skel, builder);
    ragdoll->SetPhysical(true, Vec3(0, 0, 3));
    EXPECT_TRUE(ragdoll->physical());
    EXPECT_FALSE(anim->enabled());
    for (auto* b : builder.bodies) {
        EXPECT_FALSE(b->kinematic);
        EXPECT_TRUE(b->collision);
        EXPECT_EQ(b->velocity, Vec3(0, 0, 3));
        // Cleared so that the second SetPhysical(true) below would leave a visible trace if it
        // pushed its velocity again.
        b->velocity = Vec3(0);
    }
    ragdoll->SetPhysical(true, Vec3(9, 9, 9));  // already physical: nothing happens
    EXPECT_EQ(builder.bodies[0]->velocity, Vec3(0));
    ragdoll->SetPhysical(false);
    EXPECT_TRUE(anim->enabled());
    for (auto* b : builder.bodies) EXPECT_TRUE(b->kinematic);
}

TEST_F(RagdollTest, MissingBonesAreSkippedWithoutJoiningTheWrongParent) {
    Transform* forearm = skel.bone(HumanBone::LeftLowerArm);
    // The skeleton is bound again after the rename, because skel still holds the forearm it found
    // in SetUp.
    forearm->gameObject()->SetName("Gone");  // a rig without this bone
    HumanSkeleton partial;
    partial.Bind(go->transform());
    EXPECT_EQ(ragdoll->Build(partial, builder), 10);
    for (const auto& j : builder.joints) EXPECT_NE(j.child, "LeftLowerArm");
    ragdoll->SetPhysical(true);  // no crash without the part
}
