/*
 * Drives a capsule-shaped character through walls, steps, slopes, ledges, overlaps and trigger
 * zones. Spawn creates a player with a controller and a Walker, and on each fixed step the Walker
 * calls Move with the walking velocity a test has set plus its own gravity. The tests change that
 * velocity, run the world for a while and judge the outcome by the position of the feet and by
 * isGrounded. The fixture's cc and walker point to the player spawned last.
 */
#include <cmath>

#include "tests/engine/physics/fixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Walks at a set horizontal velocity with simple gravity, as the game's movers do.
class Walker : public Component {
public:
    Vec3 walk{0};
    float fallSpeed = 0;
    bool everAirborne = false;
    CharacterController* cc = nullptr;
    void Start() override { cc = GetComponent<CharacterController>(); }
    // The grounded state read first is the one left by the previous Move; it picks the fall speed
    // for this step. The second read, after the move, records whether the character has lost its
    // footing, and the flag stays set from then on.
    void FixedUpdate() override {
        const float dt = Time::fixedDeltaTime();
        // On the ground a steady 2 m/s downwards presses the capsule 0.04 m into the floor per
        // 0.02 s step, so contact is found again each time. In the air the speed grows by about
        // 0.2 m/s per step.
        fallSpeed = cc->isGrounded() ? 2.0f : fallSpeed + 9.81f * dt;
        cc->Move(walk * dt + Vec3(0, -fallSpeed * dt, 0));
        if (!cc->isGrounded()) everAirborne = true;
    }
};

struct CharacterTest : PhysicsFixture {
    CharacterController* cc = nullptr;
    Walker* walker = nullptr;
    void Spawn(Vec3 foot) {
        auto* go = GameObject::Create("Player");
        go->transform()->SetPosition(foot);
        cc = go->AddComponent<CharacterController>();
        // Raising the capsule by 1 m puts its bottom at the object's origin, so the transform's
        // position is where the feet are.
        cc->SetCenter(Vec3(0, 1, 0));
        // The Walker looks up the controller in Start and uses it without a check, so both must
        // sit on the same object.
        walker = go->AddComponent<Walker>();
    }
    Vec3 Foot() const { return cc->transform()->position(); }
};

}  // namespace

TEST_F(CharacterTest, StandsOnTheGround) {
    Ground();
    Spawn(Vec3(0, 0.5f, 0));
    Run(1.0f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Foot().y, 0.0f, 0.05f);
}

// Standing still skips the sweeps; what it stands on changing must still be seen at once.
TEST_F(CharacterTest, StandingStillNoticesTheGroundGoingAndThingsArriving) {
    GameObject* ground = Ground();
    Spawn(Vec3(0, 0, 0));
    Run(0.5f);
    ASSERT_TRUE(cc->isGrounded());
    const Vec3 rest = Foot();
    // A body dropped onto the spot where it stands is a wall to it next step.
    Rigidbody* crate = DynamicBox("Crate", Vec3(3, 0.5f, 0), Vec3(1), 50);
    crate->SetKinematic(true);
    Run(0.2f);
    // The comparison is exact on purpose: even a tiny drift while standing still fails.
    EXPECT_EQ(Foot(), rest) << "nothing near: it stays exactly put";
    // The crate now covers x from -0.2 to 0.8, which includes the middle of the capsule. The way
    // out may be sideways or up, so the check adds up both shifts.
    crate->transform()->SetPosition(Vec3(0.3f, 0.5f, 0));
    Steps(3);  // the body takes its new pose in the step's simulation, after the move
    EXPECT_GT(std::abs(Foot().x - rest.x) + std::abs(Foot().y - rest.y), 0.05f) << "pushed out of the crate";
    GameObject::Destroy(crate->gameObject());
    Run(0.2f);
    // The ground going makes it fall.
    GameObject::Destroy(ground);
    Run(0.5f);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(Foot().y, -0.3f);
    // A new floor appearing under it catches it.
    StaticBox("Floor", Vec3(0, Foot().y - 0.6f, 0), Vec3(20, 1, 20));
    // The floor's top is 0.1 m below the feet: its centre is 0.6 lower and it is 1 m thick.
    Run(0.5f);
    EXPECT_TRUE(cc->isGrounded());
    const float y = Foot().y;
    Run(0.5f);
    EXPECT_NEAR(Foot().y, y, 1e-4f);
}

TEST_F(CharacterTest, SlidesAlongAWall) {
    Ground();
    StaticBox("Wall", Vec3(0, 1.5f, 3), Vec3(40, 3, 1));  // face at z = 2.5
    Spawn(Vec3(0, 0, 0));
    walker->walk = Vec3(2, 0, 2);
    Run(3.0f);
    // The capsule's centre stops its radius of 0.5 short of the face, at z = 2. Along x nothing is
    // in the way, so 3 s at 2 m/s can give nearly 6 m.
    EXPECT_LE(Foot().z, 2.5f - 0.5f + 0.01f) << "does not go through";
    EXPECT_GT(Foot().z, 1.8f) << "pressed against it";
    EXPECT_GT(Foot().x, 5.0f) << "keeps the part of the move along the wall";
    EXPECT_NEAR(Foot().y, 0.0f, 0.05f);
    EXPECT_TRUE(cc->collisionFlags() & kCollisionSides);
}

TEST_F(CharacterTest, ClimbsAStepButNotAWall) {
    Ground();
    StaticBox("Step", Vec3(0, 0.1f, 5), Vec3(4, 0.2f, 4));   // 0.2 m, under the 0.3 m step offset
    StaticBox("Wall", Vec3(10, 0.3f, 5), Vec3(4, 0.6f, 4));  // 0.6 m, over it
    Spawn(Vec3(0, 0, 0));
    walker->walk = Vec3(0, 0, 2);
    // The step begins at z = 3. Two seconds at 2 m/s cover 4 m, enough to be standing on it past z
    // = 3.5.
    Run(2.0f);
    EXPECT_NEAR(Foot().y, 0.2f, 0.05f);
    EXPECT_GT(Foot().z, 3.5f);
    EXPECT_TRUE(cc->isGrounded());

    Spawn(Vec3(10, 0, 0));
    walker->walk = Vec3(0, 0, 2);
    Run(2.0f);
    EXPECT_NEAR(Foot().y, 0.0f, 0.05f);
    // The wall's face is also at z = 3, so the capsule is held at 2.5.
    EXPECT_LT(Foot().z, 3.0f - 0.5f + 0.01f);
}

TEST_F(CharacterTest, SlopeLimitDecidesWhatCanBeWalkedUp) {
    Ground();
    // Two ramps rising along +z: 20 degrees (walkable) and 60 degrees (too steep).
    auto ramp = [](const char* name, float x, float degrees) {
        auto* go = StaticBox(name, Vec3(x, 0, 6), Vec3(3, 0.5f, 10));
        // A negative pitch lifts the +z end, so walking towards +z goes uphill.
        go->transform()->SetRotation(math::Euler(-degrees, 0, 0));
    };
    ramp("Gentle", 0, 20);
    ramp("Steep", 10, 60);
    Spawn(Vec3(0, 0, 3));
    walker->walk = Vec3(0, 0, 2);
    Run(3.5f);
    EXPECT_GT(Foot().y, 0.8f) << "walks up the gentle ramp";
    // The first walker has to be stopped before Spawn replaces the pointer to it. It stays on the
    // gentle ramp, and the last check shows that it has not slid down in the meantime.
    walker->walk = Vec3(0);
    CharacterController* gentle = cc;
    Spawn(Vec3(10, 0, 3));
    walker->walk = Vec3(0, 0, 2);
    Run(3.5f);
    EXPECT_LT(Foot().y, 0.5f) << "stopped at the steep one";
    EXPECT_GT(gentle->transform()->position().y, 0.8f);
}

TEST_F(CharacterTest, WalksOffALedgeAndFalls) {
    StaticBox("Platform", Vec3(0, 1.5f, 0), Vec3(4, 1, 4));  // top at 2, edge at z = 2
    Ground(0);
    Spawn(Vec3(0, 2, 0));
    walker->walk = Vec3(0, 0, 3);
    // This covers 0.9 m, still well inside the edge at 2 m; the next 1.5 s carries it over.
    Run(0.3f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Foot().y, 2.0f, 0.05f);
    Run(1.5f);
    EXPECT_TRUE(walker->everAirborne);
    EXPECT_TRUE(cc->isGrounded()) << "landed below";
    EXPECT_NEAR(Foot().y, 0.0f, 0.05f);
    EXPECT_GT(Foot().z, 2.5f);
}

TEST_F(CharacterTest, DisabledMoverNeitherMovesNorCollides) {
    Ground();
    Spawn(Vec3(0, 0, 0));
    Run(0.2f);
    const Vec3 before = Foot();
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(Vec3(5, 0, 0)), kCollisionNone);
    EXPECT_EQ(Foot(), before);
    // The ray passes through the capsule's middle at a height of 1 m.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 1, -5), Vec3(0, 0, 1), 10.0f));
    Rigidbody* ball = DynamicSphere("Ball", Vec3(0, 1, 0), 0.3f);
    Run(1.0f);
    EXPECT_LT(ball->transform()->position().y, 0.35f) << "drops through where the capsule was";
    cc->SetEnabled(true);
    // The ball lies on the ground by now with its top near 0.6, below the ray at 1 m, so a hit
    // here must be the capsule.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 1, -5), Vec3(0, 0, 1), 10.0f));
}

TEST_F(CharacterTest, PushesOutOfAnOverlapAndTriggersZones) {
    Ground();
    auto* zone = StaticBox("Zone", Vec3(0, 1, 3), Vec3(2, 2, 2));
    zone->GetComponent<Collider>()->SetTrigger(true);
    struct Count : Component, ContactListener {
        int enters = 0;
        void OnTriggerEnter(Collider*) override { ++enters; }
    };
    auto* count = zone->AddComponent<Count>();
    // The crate starts at x = 0.2 and the capsule reaches to 0.5, so they overlap by 0.3 m at the
    // start.
    StaticBox("Crate", Vec3(0.7f, 1, 0), Vec3(1, 2, 1));  // overlaps the spawn point
    Spawn(Vec3(0, 0, 0));
    walker->walk = Vec3(0, 0, 2);
    Run(2.0f);
    EXPECT_GT(Foot().z, 3.0f);
    // The character is still inside the zone, which spans z from 2 to 4, or has crossed it once;
    // either way staying in it over many steps counts as one entry.
    EXPECT_EQ(count->enters, 1);
}
