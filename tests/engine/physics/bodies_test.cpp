/*
 * Exercises rigid bodies and colliders in a stepped physics world, from resting and teleporting to
 * forces, sleep, fast motion, parenting and removal. A test places objects through the fixture's
 * helpers, advances the world with Steps or Run, then reads poses and velocities back from the
 * transform and the body. One step lasts 0.02 s, which the expected numbers rely on. Several
 * checks come straight after a call with no step between, and so also pin down which changes take
 * effect at once.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "tests/engine/physics/fixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}

using BodyTest = PhysicsFixture;

// Both shapes reach 0.5 m below their centres, so on a ground whose top is at 0 they settle at y =
// 0.5.
TEST_F(BodyTest, BoxComesToRestOnTheGround) {
    Ground();
    Rigidbody* box = DynamicBox("Box", Vec3(0, 3, 0));
    Rigidbody* ball = DynamicSphere("Ball", Vec3(3, 2, 0));
    Run(3.0f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(box->velocity()), 0.05f);
    EXPECT_NEAR(box->transform()->position().x, 0.0f, 0.01f) << "a level drop does not drift";
    EXPECT_LT(math::Angle(box->transform()->rotation(), Quat(1, 0, 0, 0)), 0.5f);
}

TEST_F(BodyTest, WriteToTheTransformTeleportsAndKeepsVelocity) {
    Rigidbody* rb = DynamicBox("Box", Vec3(0, 10, 0));
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1, 0, 0));
    Steps(1);
    rb->transform()->SetPosition(Vec3(50, 5, 0));
    Steps(1);
    // The step picks up the written position first and then moves the body from there: 50 + 1 m/s
    // * 0.02 s = 50.02.
    EXPECT_NEAR(rb->transform()->position().x, 50.02f, 1e-3f);
    EXPECT_NEAR(rb->transform()->position().y, 5.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicSwitchKeepsThePoseAndRestoresMass) {
    Ground();
    Rigidbody* rb = DynamicBox("Box", Vec3(0, 5, 0), Vec3(1, 2, 1), 3.0f);
    rb->SetCenterOfMass(Vec3(0, -0.8f, 0));
    rb->transform()->SetRotation(math::Euler(0, 30, 0));
    // The box must be falling when it is switched: 0.3 s of gravity gives nearly 3 m/s, and its
    // underside, starting at 4 m, is still far from the ground.
    Run(0.3f);
    const Vec3 p = rb->transform()->position();
    const Quat q = rb->transform()->rotation();
    ASSERT_LT(rb->velocity().y, -1.0f);
    rb->SetKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0)) << "a kinematic body reports no velocity";
    Run(1.0f);
    EXPECT_LT(glm::length(rb->transform()->position() - p), 1e-4f);
    EXPECT_LT(math::Angle(rb->transform()->rotation(), q), 0.01f);
    rb->AddForce(Vec3(0, 1000, 0), ForceMode::Impulse);
    Steps(5);
    EXPECT_LT(glm::length(rb->transform()->position() - p), 1e-4f) << "forces do not move it";
    rb->SetKinematic(false);
    EXPECT_FLOAT_EQ(rb->mass(), 3.0f);
    EXPECT_LT(glm::length(rb->transform()->position() - p), 1e-4f) << "switching back does not jump";
    // An impulse of 3 on 3 kg adds 1 m/s. Reading just that, with no step between, also shows that
    // the body starts again from zero and not from its old fall speed.
    rb->AddForce(Vec3(0, 3, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-3f) << "the restored mass weighs the impulse";
    Run(2.0f);
    EXPECT_LT(rb->transform()->position().y, p.y - 1.0f) << "it falls again";
}

TEST_F(BodyTest, MovingTheCentreOfMassDoesNotMoveTheObject) {
    Rigidbody* rb = DynamicBox("Car", Vec3(2, 3, 4), Vec3(2, 1, 4));
    rb->SetUseGravity(false);
    // The turn matters: the offset's z part points along another world axis afterwards, so adding
    // the local offset without rotating it would miss the expected centre.
    rb->transform()->SetRotation(math::Euler(0, 45, 0));
    Steps(1);
    const Vec3 before = rb->transform()->position();
    rb->SetCenterOfMass(Vec3(0, -0.5f, 0.3f));
    Steps(3);
    EXPECT_LT(glm::length(rb->transform()->position() - before), 1e-4f);
    EXPECT_LT(glm::length(rb->worldCenterOfMass() - (before + rb->transform()->rotation() * Vec3(0, -0.5f, 0.3f))),
              1e-4f);
}

// Each mode on a 2 kg body over one step, starting at rest, no gravity.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float expectedSpeed;  // m/s after one 0.02 s step for a 10 N (or 10 unit) push
};

TEST_F(BodyTest, ForceModesScaleAsDocumented) {
    // The expected speeds are 0.1, 0.2, 5 and 10 m/s. Force and Acceleration are spread over the
    // step and so carry the 0.02 factor, while the other two act in full; Force and Impulse are
    // divided by the 2 kg.
    const ForceCase cases[] = {
        {"Force", ForceMode::Force, 10.0f / 2.0f * 0.02f},
        {"Acceleration", ForceMode::Acceleration, 10.0f * 0.02f},
        {"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"VelocityChange", ForceMode::VelocityChange, 10.0f},
    };
    float x = 0;
    for (const ForceCase& c : cases) {
        Rigidbody* rb = DynamicSphere(c.name, Vec3(x, 0, 0), 0.5f, 2.0f);
        // Spheres of radius 0.5 placed 5 m apart cannot touch and disturb each other's speed.
        x += 5;
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        Steps(1);
        rb->AddForce(Vec3(0, 0, 10), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().z, c.expectedSpeed, 1e-3f) << c.name;
    }
}

TEST_F(BodyTest, ForceAtAnOffsetPointSpinsTheBody) {
    Rigidbody* rb = DynamicSphere("Ball", Vec3(0, 0, 0), 0.5f, 1.0f);
    rb->SetUseGravity(false);
    Steps(1);
    // The push passes 1 m to the side of the centre. It gives the same linear speed as a central
    // push, 1 / 1 kg, and its moment (1, 0, 0) x (0, 0, 1) points along -y, hence the check on the
    // size of the y spin.
    rb->AddForceAtPosition(Vec3(0, 0, 1), Vec3(1, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 1.0f, 1e-4f);
    EXPECT_GT(std::abs(rb->angularVelocity().y), 1.0f);
}

TEST_F(BodyTest, SleepStopsTheBodyUntilWoken) {
    Ground();
    Rigidbody* rb = DynamicBox("Box", Vec3(0, 0.5f, 0));
    rb->SetVelocity(Vec3(3, 0, 0));
    // Sleep comes after the velocity is set, so the 3 m/s must not carry the box anywhere in the
    // ten steps that follow.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Steps(10);
    EXPECT_NEAR(rb->transform()->position().x, 0.0f, 1e-4f);
    rb->AddForce(Vec3(5, 0, 0), ForceMode::VelocityChange);
    Steps(5);
    EXPECT_GT(rb->transform()->position().x, 0.1f) << "a push wakes it";
}

TEST_F(BodyTest, FastBodyDoesNotTunnelThroughAThinWallWithContinuousCollision) {
    // The wall fills z from 9.95 to 10.05. At 6 m per step the sphere would be at 6 and then 12,
    // overlapping the wall at neither, so a check of end poses alone would miss it.
    StaticBox("Wall", Vec3(0, 0, 10), Vec3(10, 10, 0.1f));
    Rigidbody* rb = DynamicSphere("Bullet", Vec3(0, 0, 0), 0.2f, 1.0f);
    rb->SetUseGravity(false);
    rb->SetContinuousCollision(true);
    rb->SetVelocity(Vec3(0, 0, 300));  // 6 m per step
    Run(0.2f);
    EXPECT_LT(rb->transform()->position().z, 10.0f);
}

TEST_F(BodyTest, CollidersUnderOneBodyMoveTogether) {
    Ground();
    auto* root = GameObject::Create("Cart");
    root->transform()->SetPosition(Vec3(0, 3, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(10);
    auto* left = GameObject::Create("Left", root->transform());
    left->transform()->SetLocalPosition(Vec3(-1, 0, 0));
    left->AddComponent<SphereCollider>();
    auto* right = GameObject::Create("Right", root->transform());
    right->transform()->SetLocalPosition(Vec3(1, 0, 0));
    right->AddComponent<BoxCollider>();
    // Each collider finds the body on its parent as soon as it is added, before any step has run.
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(right->GetComponent<Collider>()->attachedRigidbody(), rb);
    Run(3.0f);
    EXPECT_NEAR(left->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(right->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.05f);
    // The bounds are read after the fall, so they must follow the body: a box 1 m high has a half
    // height of 0.5.
    const Bounds b = right->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center.x, right->transform()->position().x, 1e-3f);
    EXPECT_NEAR(b.extents.y, 0.5f, 0.02f);
}

TEST_F(BodyTest, ClosestPointOnEachShape) {
    auto* go = GameObject::Create("Shapes");
    go->transform()->SetPosition(Vec3(10, 0, 0));
    auto* box = StaticBox("Box", Vec3(0, 0, 0), Vec3(2, 2, 2))->GetComponent<BoxCollider>();
    auto* sphere = GameObject::Create("S");
    sphere->transform()->SetPosition(Vec3(0, 0, 10));
    auto* sc = sphere->AddComponent<SphereCollider>();
    auto* cap = GameObject::Create("C");
    cap->transform()->SetPosition(Vec3(0, 0, -10));
    auto* cc = cap->AddComponent<CapsuleCollider>();
    // The expected points follow from the sizes: the 2 m box has faces 1 m from its centre, the
    // sphere a radius of 0.5, and the capsule a radius of 0.5 with its top 1 m above its centre.
    struct Case {
        Collider* c;
        Vec3 query, expected;
    } cases[] = {
        {box, Vec3(5, 0.5f, 0), Vec3(1, 0.5f, 0)},
        {box, Vec3(0.2f, 0.1f, 0), Vec3(0.2f, 0.1f, 0)},  // inside: the point itself
        {sc, Vec3(0, 3, 10), Vec3(0, 0.5f, 10)},
        {cc, Vec3(2, 0.2f, -10), Vec3(0.5f, 0.2f, -10)},
        {cc, Vec3(0, 5, -10), Vec3(0, 1.0f, -10)},
    };
    for (const Case& c : cases) {
        const Vec3 p = c.c->ClosestPoint(c.query);
        EXPECT_LT(glm::length(p - c.expected), 1e-4f) << c.c->gameObject()->name();
    }
}

TEST_F(BodyTest, DeactivatedAndDestroyedObjectsLeaveTheWorld) {
    Ground();
    const int base = world.collisionObjectCount();
    Rigidbody* a = DynamicBox("A", Vec3(0, 1, 0));
    Rigidbody* b = DynamicBox("B", Vec3(3, 1, 0));
    EXPECT_EQ(world.collisionObjectCount(), base + 2);
    a->gameObject()->SetActive(false);
    // Deactivating takes the object out of the world within the call, and activating puts it back
    // the same way, so no step is needed before counting. Destroy is deferred, which is why a step
    // comes before the count that follows it.
    EXPECT_EQ(world.collisionObjectCount(), base + 1);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 3.0f));
    a->gameObject()->SetActive(true);
    EXPECT_EQ(world.collisionObjectCount(), base + 2);
    GameObject::Destroy(b->gameObject());
    Steps(1);
    EXPECT_EQ(world.collisionObjectCount(), base + 1);
    a->GetComponent<BoxCollider>()->SetEnabled(false);
    RaycastHit hit;
    // The ray ends at y = 0.8, inside the box but well above the ground, so the disabled collider
    // is the one thing it could have met.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 4.2f)) << "a disabled collider is not hit";
    Steps(5);
}

// Bad input: one log line each, nothing else changes and the world keeps stepping.
TEST_F(BodyTest, BadInputIsRejectedWithOneLogLine) {
    Ground();
    Rigidbody* rb = DynamicBox("Box", Vec3(0, 0.5f, 0), Vec3(1), 2.0f);
    Steps(2);
    // The cases run in turn on the same box, so a bad value that slipped through in one would also
    // show in the checks of the later ones.
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"zero mass", [&] { rb->SetMass(0); }},
        {"negative mass", [&] { rb->SetMass(-3); }},
        {"NaN mass", [&] { rb->SetMass(kNaN); }},
        {"NaN force", [&] { rb->AddForce(Vec3(kNaN, 0, 0)); }},
        {"NaN torque", [&] { rb->AddTorque(Vec3(0, kNaN, 0), ForceMode::Impulse); }},
        {"NaN velocity", [&] { rb->SetVelocity(Vec3(0, 0, kNaN)); }},
        {"NaN pose", [&] { rb->transform()->SetPosition(Vec3(kNaN, 0, 0)); }},
        {"degenerate mesh",
         [&] {
             auto* go = GameObject::Create("Mesh");
             auto* mc = go->AddComponent<MeshCollider>();
             // Three points on one line enclose no area, so there is no triangle to collide with.
             const Vec3 v[] = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
             const uint32_t idx[] = {0, 1, 2};
             EXPECT_FALSE(mc->SetMesh(v, idx));
             EXPECT_FALSE(mc->inWorld());
         }},
        {"mesh index out of range",
         [&] {
             auto* go = GameObject::Create("Mesh2");
             auto* mc = go->AddComponent<MeshCollider>();
             const Vec3 v[] = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)};
             // Index 7 points past the three vertices.
             const uint32_t idx[] = {0, 1, 7};
             EXPECT_FALSE(mc->SetMesh(v, idx));
         }},
    };
    for (const Case& c : cases) {
        LogCapture log;
        c.act();
        // The steps run while the log is still being captured, so a problem reported again on each
        // step would break the count of one line.
        Steps(3);
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(rb->mass(), 2.0f) << c.name;
        EXPECT_TRUE(math::IsFinite(rb->transform()->position())) << c.name;
        EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f) << c.name;
        EXPECT_TRUE(math::IsFinite(rb->velocity())) << c.name;
    }
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0)));
}

TEST_F(BodyTest, StaticMeshFromMeshDataHoldsABody) {
    auto mesh = std::make_shared<MeshData>();
    mesh->positions = {Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)};
    // The order 0, 2, 1 makes the cross product of the triangle's edges point to +y, so the faces
    // look up at the ball. The two triangles share the diagonal from corner 0 to corner 2.
    mesh->indices = {0, 2, 1, 0, 3, 2};
    auto* go = GameObject::Create("Floor");
    auto* mc = go->AddComponent<MeshCollider>();
    ASSERT_TRUE(mc->SetMesh(mesh));
    EXPECT_TRUE(mc->inWorld());
    Rigidbody* rb = DynamicSphere("Ball", Vec3(1, 3, 1));
    Run(2.0f);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
    RaycastHit hit;
    // The point x = z = 5 lies on the shared diagonal, as does the spot the ball was dropped on,
    // so a gap along the seam would show up here.
    ASSERT_TRUE(Physics::Raycast(Vec3(5, 5, 5), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(BodyTest, SettingsMadeBeforeJoiningTheWorldHold) {
    Ground();
    rt.BeginBuild();  // as a template does: components wait for the end of the build
    auto* go = GameObject::Create("Parked");
    go->transform()->SetPosition(Vec3(0, 5, 0));
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    // These calls come while the body is still waiting to join, so they have to be remembered and
    // applied at EndBuild. Mass is set after the kinematic switch and must still come back when
    // the switch is undone.
    rb->SetKinematic(true);
    rb->SetMass(50);
    rb->SetContinuousCollision(true);
    rt.EndBuild();
    ASSERT_TRUE(rb->inWorld());
    Run(1.0f);
    EXPECT_NEAR(go->transform()->position().y, 5.0f, 1e-4f) << "kinematic from the start";
    rb->SetKinematic(false);
    Run(2.0f);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(rb->mass(), 50.0f);
}

TEST_F(BodyTest, ASlowlyRollingBallDoesNotFallAsleep) {
    Ground();
    Rigidbody* ball = DynamicSphere("Ball", Vec3(0, 0.5f, 0));
    Steps(2);
    ball->SetVelocity(Vec3(0.5f, 0, 0));
    // Rolling without slipping needs speed = spin * radius, here 0.5 = 1 * 0.5, and a spin about
    // -z carries the ball towards +x. Friction then has nothing to correct. Four seconds at 0.5
    // m/s is 2 m, so the 1.5 m bound leaves room for some loss.
    ball->SetAngularVelocity(Vec3(0, 0, -1.0f));  // rolling, radius 0.5
    Run(4.0f);
    EXPECT_GT(ball->transform()->position().x, 1.5f);
    EXPECT_FALSE(ball->IsSleeping());
}

TEST_F(BodyTest, AColliderMovedUnderABodyJoinsItAndLeavesWhenTakenOut) {
    Rigidbody* van = DynamicBox("Van", Vec3(0, 5, 0), Vec3(2, 1, 4), 500);
    van->SetUseGravity(false);
    auto* packet = StaticBox("Packet", Vec3(10, 0, 0), Vec3(0.3f));
    Collider* pc = packet->GetComponent<Collider>();
    EXPECT_EQ(pc->attachedRigidbody(), nullptr);
    packet->transform()->SetParent(van->transform(), false);
    packet->transform()->SetLocalPosition(Vec3(0, 1, 0));
    // The step lets the collider settle under its new parent before its owner is checked, and the
    // same is done after it is taken out again.
    Steps(1);
    EXPECT_EQ(pc->attachedRigidbody(), van);
    van->SetVelocity(Vec3(2, 0, 0));
    Run(1.0f);
    EXPECT_NEAR(packet->transform()->position().x, van->transform()->position().x, 1e-3f);
    RaycastHit hit;
    // The packet spans 0.85 to 1.15 m above the van's centre and the van's roof is at 0.5, so a
    // ray from above must meet the packet first, at the place the van has carried it to.
    ASSERT_TRUE(Physics::Raycast(packet->transform()->position() + Vec3(0, 3, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, pc);
    packet->transform()->SetParent(nullptr, true);
    Steps(1);
    EXPECT_EQ(pc->attachedRigidbody(), nullptr);
}

TEST_F(BodyTest, RemovingTheBodyLeavesItsCollidersAsStaticOnes) {
    Ground();
    Rigidbody* rb = DynamicBox("Crate", Vec3(0, 3, 0));
    Run(0.3f);
    Collider* col = rb->GetComponent<Collider>();
    GameObject* go = rb->gameObject();
    GameObject::Destroy(rb);  // at the end of this frame
    Steps(1);
    // The height is taken after the step that removes the body, since the crate may still fall
    // during it. The pointers to the collider and the object were fetched earlier because rb must
    // not be used once it is destroyed.
    const float y = go->transform()->position().y;
    EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    EXPECT_TRUE(col->inWorld());
    // A crate still falling would drop several metres in this second, far beyond the tolerance.
    Run(1.0f);
    EXPECT_NEAR(go->transform()->position().y, y, 0.05f) << "it no longer falls";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, col);
    Rigidbody* again = go->AddComponent<Rigidbody>();
    Run(2.0f);
    EXPECT_EQ(col->attachedRigidbody(), again);
    EXPECT_NEAR(go->transform()->position().y, 0.5f, 0.05f) << "a new body picks it up again";
}
