/*
 * Runs the humanoid ragdoll on the real physics world, first while the animator drives it and then
 * while physics does. The fixture lays a ground box, binds a skeleton, gives the animator an idle
 * clip and builds the ragdoll through PhysicsRagdollBuilder. The tests then advance the runtime
 * and read bone transforms and components back. SetPhysical is the switch between the two modes,
 * and it must turn the animator off on the way in and on again on the way out.
 */
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/ragdoll_physics.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

struct PhysicsRagdollTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    PhysicsWorld& world = eng.physics();
    GameObject* body = nullptr;
    HumanSkeleton skel;
    Ragdoll* ragdoll = nullptr;
    Animator* anim = nullptr;
    PhysicsRagdollBuilder builder;
    void SetUp() override {
        GameObject* ground = GameObject::Create("Ground");
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(50, 1, 50));
        // The box is 1 high, so a centre at -0.5 puts its top face at y = 0, the level the head
        // height is judged against.
        ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
        body = GameObject::Create("Pedestrian");
        body->transform()->SetPosition(Vec3(0, 0.05f, 0));
        BuildHumanoidSkeleton(body->transform());
        skel.Bind(body->transform());
        anim = body->AddComponent<Animator>();
        auto g = std::make_shared<AnimatorGraph>();
        g->AddLayer("Base").states.push_back(ClipState("Idle", clips::Idle()));
        anim->SetGraph(g);
        ragdoll = body->AddComponent<Ragdoll>();
        ragdoll->animator = anim;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a ragdoll
        // with parts missing.
        ASSERT_EQ(ragdoll->Build(skel, builder), 11);
    }
};

}  // namespace

TEST_F(PhysicsRagdollTest, AnimatedBodiesFollowTheBonesAndStayPut) {
    const Vec3 head = skel.bone(HumanBone::Head)->position();
    rt.Advance(1.0f);
    EXPECT_NEAR(glm::length(skel.bone(HumanBone::Head)->position() - head), 0.0f, 0.05f);
    auto* rb = skel.bone(HumanBone::Chest)->gameObject()->GetComponent<Rigidbody>();
    ASSERT_TRUE(rb);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(skel.bone(HumanBone::Chest)->gameObject()->GetComponent<Collider>()->enabled());
}

TEST_F(PhysicsRagdollTest, PhysicalRagdollFallsToTheGroundAndComesBack) {
    ragdoll->SetPhysical(true, Vec3(0, 0, 2));
    EXPECT_FALSE(anim->enabled());
    rt.Advance(3.0f);
    const float headY = skel.bone(HumanBone::Head)->position().y;
    EXPECT_LT(headY, 0.6f);   // it fell
    EXPECT_GT(headY, -0.05f);  // onto the ground, not through it
    // The head alone would not show a NaN in some other limb, so the loop covers the whole
    // skeleton.
    for (int i = 0; i < kHumanBoneCount; ++i)
        EXPECT_TRUE(math::IsFinite(skel.bone(static_cast<HumanBone>(i))->position()));
    // Limbs stay joined: the forearm is still an arm's length from the upper arm.
    const float upper = glm::length(skel.bone(HumanBone::LeftLowerArm)->position() -
                                    skel.bone(HumanBone::LeftUpperArm)->position());
    EXPECT_NEAR(upper, 0.28f, 0.05f);
    ragdoll->SetPhysical(false);
    EXPECT_TRUE(anim->enabled());
    EXPECT_TRUE(skel.bone(HumanBone::Chest)->gameObject()->GetComponent<Rigidbody>()->isKinematic());
}
