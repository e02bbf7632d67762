/*
 * Checks what the physics world reports: rays, sphere casts, overlap tests, layer rules, debug
 * lines, and trigger and collision messages. A test places shapes whose surfaces lie at easily
 * computed positions, steps the world where bodies or messages are involved, and compares the
 * answers with those positions. Messages are gathered by a Recorder component put on the objects
 * under test, which is read after the run. Layer rules are changed through the static Physics
 * interface, mostly before the objects that they affect are created.
 */
#include <array>
#include <string>
#include <vector>

#include "tests/engine/physics/fixture.h"

using namespace engine;
using physics_test::PhysicsFixture;

namespace {

// Records what physics tells its object.
class Recorder : public Component, public ContactListener {
public:
    // Enter and exit messages in order of arrival, so one comparison checks the order, the other
    // object's name and that nothing came twice.
    std::vector<std::string> log;
    void OnTriggerEnter(Collider* o) override { log.push_back("TriggerEnter " + o->gameObject()->name()); }
    // Stays are only counted, in one counter for triggers and collisions; in the log they would
    // bury the enter and exit entries.
    void OnTriggerStay(Collider* o) override { stays++; (void)o; }
    void OnTriggerExit(Collider* o) override { log.push_back("TriggerExit " + o->gameObject()->name()); }
    void OnCollisionEnter(const Collision& c) override {
        log.push_back("Enter " + c.gameObject->name());
        // Only the first contact is kept, and a collision without contacts gives a zero normal
        // instead of reading contact 0. A later enter overwrites both values.
        lastNormal = c.contactCount > 0 ? c.GetContact(0).normal : Vec3(0);
        lastImpulse = c.impulse;
    }
    void OnCollisionStay(const Collision& c) override { stays++; (void)c; }
    void OnCollisionExit(const Collision& c) override { log.push_back("Exit " + c.gameObject->name()); }
    int stays = 0;
    Vec3 lastNormal{0};
    Vec3 lastImpulse{0};
};

constexpr int kPlayer = 8, kVehicle = 9, kDetector = 10;

// The base fixture is constructed first, so the engine already exists when the layer names are
// set.
struct QueryTest : PhysicsFixture {
    QueryTest() {
        Physics::SetLayerName(kPlayer, "Player");
        Physics::SetLayerName(kVehicle, "Vehicle");
        Physics::SetLayerName(kDetector, "Detector");
    }
};

}  // namespace

TEST_F(QueryTest, LayerNamesAndMasks) {
    EXPECT_EQ(Physics::NameToLayer("Default"), 0);
    EXPECT_EQ(Physics::NameToLayer("Vehicle"), kVehicle);
    EXPECT_EQ(Physics::NameToLayer("Nope"), -1);
    EXPECT_EQ(Physics::LayerToName(kPlayer), "Player");
    EXPECT_EQ(Physics::LayerToName(40), "");
    // The unknown name adds no bit and does not spoil the mask for the two known ones.
    EXPECT_EQ(Physics::GetMask({"Player", "Vehicle", "Nope"}), LayerBit(kPlayer) | LayerBit(kVehicle));
    Physics::IgnoreLayerCollision(kPlayer, kVehicle);
    // Asked with the layers swapped: ignoring a pair has to work in both directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kVehicle, kPlayer));
    EXPECT_EQ(Physics::GetLayerCollisionMask(kPlayer) & LayerBit(kVehicle), 0u);
    // The third argument set to false makes the pair collide again.
    Physics::IgnoreLayerCollision(kPlayer, kVehicle, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kPlayer, kVehicle));
}

TEST_F(QueryTest, RaycastHonoursMasksTriggersAndStartingInside) {
    StaticBox("Near", Vec3(0, 0, 5), Vec3(1), kVehicle);
    StaticBox("Far", Vec3(0, 0, 10), Vec3(1), 0);
    auto* zone = StaticBox("Zone", Vec3(0, 0, 2), Vec3(1), 0);
    zone->GetComponent<Collider>()->SetTrigger(true);
    StaticBox("Around", Vec3(0, 0, 0), Vec3(1), 0);  // the ray starts inside it
    // The boxes are 1 m deep, so a ray from the origin meets them half a metre before their
    // centres: Zone at 1.5, Near at 4.5, Far at 9.5. That is why a limit of 9 finds nothing on the
    // default layer. No row expects Around, since a ray does not report a box it starts in.
    struct Case {
        const char* name;
        LayerMask mask;
        QueryTriggerInteraction triggers;
        float maxDistance;
        const char* expected;  // nullptr = no hit
        float distance;
    } cases[] = {
        {"all, triggers by default", kAllLayers, QueryTriggerInteraction::UseGlobal, 100, "Zone", 1.5f},
        {"ignoring triggers", kAllLayers, QueryTriggerInteraction::Ignore, 100, "Near", 4.5f},
        {"default layer only", LayerBit(0), QueryTriggerInteraction::Ignore, 100, "Far", 9.5f},
        {"vehicle only", LayerBit(kVehicle), QueryTriggerInteraction::Collide, 100, "Near", 4.5f},
        {"too short", LayerBit(0), QueryTriggerInteraction::Ignore, 9.0f, nullptr, 0},
        {"empty mask", 0, QueryTriggerInteraction::Collide, 100, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come out in metres, 1.5 for
        // Zone and not 0.75. The ray runs along z from the origin, so the hit's z equals its
        // distance.
        const bool got = Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 2), hit, c.maxDistance, c.mask, c.triggers);
        EXPECT_EQ(got, c.expected != nullptr) << c.name;
        // Without a hit there is no collider to read, and a wrong result has already been reported
        // above.
        if (!got || !c.expected) continue;
        EXPECT_EQ(hit.collider->gameObject()->name(), c.expected) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f) << c.name;
    }
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    // No trigger argument is passed, so the global switch applies: Zone at 1.5 is skipped and Near
    // answers.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 100, kAllLayers));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Near") << "the global switch decides by default";
}

TEST_F(QueryTest, RaycastFindsTheChildColliderOfABody) {
    auto* car = GameObject::Create("Car");
    car->transform()->SetPosition(Vec3(0, 1, 0));
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* bodyCol = GameObject::Create("BodyCollider", car->transform());
    bodyCol->SetLayer(kVehicle);
    bodyCol->AddComponent<BoxCollider>()->SetSize(Vec3(2, 1, 4));
    auto* roof = GameObject::Create("Roof", car->transform());
    roof->transform()->SetLocalPosition(Vec3(0, 1, 0));
    roof->AddComponent<SphereCollider>();
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider->gameObject(), roof);
    // Neither child has a body of its own; the hit names the child's collider but gives the body
    // of the parent.
    EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 100, LayerBit(kVehicle)));
    EXPECT_EQ(hit.collider->gameObject(), bodyCol) << "the mask filters children one by one";
    // The roof lies above but is not in the mask, so the ray goes on to the box: centre at y = 1
    // plus half its height of 1 gives 1.5.
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
}

TEST_F(QueryTest, OverlapBoxFillsTheBufferWithTriggersOnRequest) {
    auto* car = GameObject::Create("Car");
    car->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* enter = GameObject::Create("EnterPoint", car->transform());
    enter->SetLayer(kDetector);
    auto* ec = enter->AddComponent<BoxCollider>();
    ec->SetTrigger(true);
    StaticBox("Crate", Vec3(0.5f, 0, 0), Vec3(1), kDetector);
    StaticBox("Wall", Vec3(0, 0, 0.5f), Vec3(1), 0);
    StaticBox("Away", Vec3(20, 0, 0), Vec3(1), kDetector);
    std::array<Collider*, 3> buffer{};
    // The size argument is half extents, so this box spans -0.6 to 0.6 on each axis. Wall touches
    // it but is on layer 0, and Away has the right layer but is 20 m off, which leaves two
    // colliders.
    int n = Physics::OverlapBox(Vec3(0), Vec3(0.6f), buffer, Quat(1, 0, 0, 0), LayerBit(kDetector),
                                QueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 2);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) names.push_back(buffer[static_cast<size_t>(i)]->gameObject()->name());
    // Sorted because the test does not rely on the order in which overlaps are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Crate", "EnterPoint"})) << "a child collider resolves to its own object";
    n = Physics::OverlapBox(Vec3(0), Vec3(0.6f), buffer, Quat(1, 0, 0, 0), LayerBit(kDetector),
                            QueryTriggerInteraction::Ignore);
    EXPECT_EQ(n, 1);
    std::array<Collider*, 1> small{};
    // EnterPoint, Crate and Wall all match here, yet the count returned is the number written, 1,
    // not the number found.
    n = Physics::OverlapBox(Vec3(0), Vec3(0.6f), small, Quat(1, 0, 0, 0), kAllLayers, QueryTriggerInteraction::Collide);
    EXPECT_EQ(n, 1) << "never more than the buffer holds";
    // An oriented box: rotated 45 degrees it reaches the crate's corner region differently.
    n = Physics::OverlapBox(Vec3(20, 0, 1.2f), Vec3(0.2f, 0.2f, 0.9f), buffer, math::Euler(0, 0, 0), kAllLayers);
    EXPECT_EQ(n, 1);
    // Unturned, the long side lies along z from 0.3 to 2.1 and reaches Away, whose face is at z =
    // 0.5. Turned by 90 degrees it lies along x and covers only z from 1.0 to 1.4, so it misses.
    n = Physics::OverlapBox(Vec3(20, 0, 1.2f), Vec3(0.2f, 0.2f, 0.9f), buffer, math::Euler(0, 90, 0), kAllLayers);
    EXPECT_EQ(n, 0);
}

TEST_F(QueryTest, CheckSphereAndOverlapSphere) {
    Ground(0, Vec3(50, 1, 50), kVehicle);
    EXPECT_TRUE(Physics::CheckSphere(Vec3(0, 0.2f, 0), 0.5f));
    // The ground is on the vehicle layer, so a player mask does not see it. In the next check the
    // sphere's lowest point is at 1.5, clear of the top at 0.
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, 0.2f, 0), 0.5f, LayerBit(kPlayer)));
    EXPECT_FALSE(Physics::CheckSphere(Vec3(0, 2, 0), 0.5f));
    std::array<Collider*, 4> buf{};
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0.2f, 0), 0.5f, buf), 1);
}

// The sphere queries test boxes, spheres and capsules in closed form and the rest through Bullet:
// both must agree on where touching starts, whatever the pose.
TEST_F(QueryTest, SphereQueriesFindEachShapeJustWhereItsSurfaceIs) {
    // The sides differ so that a query which forgets the rotation fails: turned, the box reaches 2
    // m along x and 1 m along z.
    auto* box = StaticBox("Box", Vec3(0, 0, 0), Vec3(2, 1, 4));
    box->transform()->SetRotation(math::Euler(0, 90, 0));  // 4 m along x now
    auto* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition(Vec3(10, 0, 0));
    ball->AddComponent<SphereCollider>()->SetRadius(1);
    auto* pill = GameObject::Create("Pill");
    pill->transform()->SetPosition(Vec3(20, 0, 0));
    auto* cap = pill->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3);  // upright: the segment from y = -1 to 1, the top at 1.5
    Rigidbody* body = DynamicBox("Body", Vec3(30, 0, 0), Vec3(1));
    body->SetKinematic(true);
    Steps(1);
    struct Case {
        Vec3 center;
        float radius;
        bool touches;
        const char* what;
    };
    // The cases come in pairs 0.1 m on either side of touching. For the box end the limit is 2 +
    // 0.5 = 2.5, tried at 2.4 and 2.6; for the ball 10 + 1 + 0.5 = 11.5; for the capsule's side 20
    // + 0.5 + 0.5 = 21. A sphere wholly inside the box counts as touching too.
    const Case cases[] = {
        {Vec3(2.4f, 0, 0), 0.5f, true, "box end, turned"},  {Vec3(2.6f, 0, 0), 0.5f, false, "past the box end"},
        {Vec3(0, 0, 1.4f), 0.5f, true, "box side, turned"}, {Vec3(0, 0, 1.6f), 0.5f, false, "past the box side"},
        {Vec3(0, 0, 0), 0.1f, true, "inside the box"},      {Vec3(11.4f, 0, 0), 0.5f, true, "sphere"},
        {Vec3(11.6f, 0, 0), 0.5f, false, "past the sphere"}, {Vec3(20, 1.9f, 0), 0.5f, true, "capsule top"},
        {Vec3(20, 2.1f, 0), 0.5f, false, "above the capsule"}, {Vec3(20.9f, 0.5f, 0), 0.5f, true, "capsule side"},
        {Vec3(21.1f, 0.5f, 0), 0.5f, false, "beside the capsule"}, {Vec3(30.9f, 0, 0), 0.5f, true, "body"},
        {Vec3(31.1f, 0, 0), 0.5f, false, "past the body"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Physics::CheckSphere(c.center, c.radius), c.touches) << c.what;
        std::array<Collider*, 4> buf{};
        // The shapes stand far apart, so a touching sphere finds exactly one collider.
        EXPECT_EQ(Physics::OverlapSphere(c.center, c.radius, buf), c.touches ? 1 : 0) << c.what;
    }
}

TEST_F(QueryTest, CheckSphereForTagsLooksOnlyAtCollidersWithThoseTags) {
    const std::array<std::string_view, 2> tags{"PickUp", "Box"};
    // More untagged colliders around than any fixed buffer holds.
    for (int i = 0; i < 40; ++i) StaticBox("Crate", Vec3(static_cast<float>(i % 8) - 4, 0, static_cast<float>(i / 8) - 2), Vec3(0.5f));
    Steps(1);
    // All 40 crates are in reach, the farthest centre about 4.5 m away, so only their tags can
    // make this false.
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 6, tags));
    auto* point = StaticBox("Point", Vec3(0, 3, 0), Vec3(1));
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 6, tags)) << "untagged";
    point->SetTag("DropUp");
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 6, tags)) << "another tag";
    point->SetTag("PickUp");  // tagged after its collider joined
    EXPECT_TRUE(Physics::CheckSphereForTags(Vec3(0), 6, tags));
    // The bottom of Point is at 3 - 0.5 = 2.5, just beyond a radius of 2.4.
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 2.4f, tags)) << "out of reach";
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 6, tags, LayerBit(kPlayer))) << "masked out";
    // A tagged child collider of a body counts too; a destroyed one no longer does.
    point->SetTag("Untagged");
    Rigidbody* cart = DynamicBox("Cart", Vec3(0, 8, 0), Vec3(1));
    cart->SetKinematic(true);
    auto* handle = GameObject::Create("Handle", cart->transform());
    handle->SetTag("Box");
    // The handle ends up at y = 8 - 2 = 6 with its lower face at 5.75, inside the radius of 6. The
    // cart's own box starts at 7.5 and stays out of reach, so only the child can match.
    handle->transform()->SetLocalPosition(Vec3(0, -2, 0));
    handle->AddComponent<BoxCollider>()->SetSize(Vec3(0.5f));
    Steps(1);
    EXPECT_TRUE(Physics::CheckSphereForTags(Vec3(0), 6, tags));
    GameObject::Destroy(handle);
    // The step comes between destroying the handle and asking again; the test expects the collider
    // to be gone only after it.
    Steps(1);
    EXPECT_FALSE(Physics::CheckSphereForTags(Vec3(0), 6, tags));
}

TEST_F(QueryTest, TriggerEnterStayExitWithAMovingBody) {
    auto* zone = StaticBox("Zone", Vec3(0, 0, 0), Vec3(2), kDetector);
    zone->GetComponent<Collider>()->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    Rigidbody* ball = DynamicSphere("Ball", Vec3(-5, 0, 0), 0.5f, 1, kPlayer);
    ball->SetUseGravity(false);
    auto* ballRec = ball->gameObject()->AddComponent<Recorder>();
    ball->SetVelocity(Vec3(5, 0, 0));
    // The ball goes from x = -5 to 5. It overlaps the zone between x = -1.5 and 1.5, which takes
    // 0.6 s at 5 m/s, so both the enter and the exit fall within the run.
    Run(2.0f);
    EXPECT_EQ(zoneRec->log, (std::vector<std::string>{"TriggerEnter Ball", "TriggerExit Ball"}));
    EXPECT_EQ(ballRec->log, (std::vector<std::string>{"TriggerEnter Zone", "TriggerExit Zone"}));
    EXPECT_GT(zoneRec->stays, 10);
    EXPECT_NEAR(ball->velocity().x, 5.0f, 1e-3f) << "a trigger does not push";
}

TEST_F(QueryTest, IgnoredLayersDoNotCollideOrTrigger) {
    // This pair covers the ghost against both the ground and the zone, which share the vehicle
    // layer. Solid stays on layer 0 to show that the ground still works for others.
    Physics::IgnoreLayerCollision(kPlayer, kVehicle);
    Ground(0, Vec3(50, 1, 50), kVehicle);
    auto* zone = StaticBox("Zone", Vec3(0, 3, 0), Vec3(2), kVehicle);
    zone->GetComponent<Collider>()->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    Rigidbody* ghost = DynamicSphere("Ghost", Vec3(0, 6, 0), 0.5f, 1, kPlayer);
    Rigidbody* solid = DynamicSphere("Solid", Vec3(5, 2, 0), 0.5f, 1, 0);
    Run(1.5f);
    EXPECT_LT(ghost->transform()->position().y, -1.0f) << "falls through the ground";
    EXPECT_NEAR(solid->transform()->position().y, 0.5f, 0.05f);
    // The ghost fell right through the zone on its way down, so an empty log means that the layer
    // rule also silences triggers.
    EXPECT_TRUE(zoneRec->log.empty());
    // The collider's own overrides: include brings a layer back, exclude takes one away.
    Rigidbody* back = DynamicSphere("Back", Vec3(10, 2, 0), 0.5f, 1, kPlayer);
    back->GetComponent<Collider>()->SetIncludeLayers(LayerBit(kVehicle));
    Rigidbody* gone = DynamicSphere("Gone", Vec3(-10, 2, 0), 0.5f, 1, 0);
    // Layer 0 and the vehicle layer normally collide, as Solid showed, so it is this exclusion
    // alone that lets the sphere fall.
    gone->GetComponent<Collider>()->SetExcludeLayers(LayerBit(kVehicle));
    Run(1.5f);
    EXPECT_NEAR(back->transform()->position().y, 0.5f, 0.05f);
    EXPECT_LT(gone->transform()->position().y, -1.0f);
}

TEST_F(QueryTest, ChangingTheObjectLayerRefiltersItsPairs) {
    Physics::IgnoreLayerCollision(kPlayer, 0);
    Ground();
    Rigidbody* ball = DynamicSphere("Ball", Vec3(0, 1, 0), 0.5f, 1, 0);
    Run(1.0f);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    // The ball is touching the ground at this moment, so the new layer has to undo a live contact.
    // Once free it drops about 4.9 m in a second, far below the limit of -0.5.
    ball->gameObject()->SetLayer(kPlayer);
    Run(1.0f);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

TEST_F(QueryTest, CollisionEnterStayExitWithNormalAndImpulse) {
    Ground();
    auto* groundRec = GameObject::Find("Ground")->AddComponent<Recorder>();
    Rigidbody* box = DynamicBox("Box", Vec3(0, 2, 0));
    auto* boxRec = box->gameObject()->AddComponent<Recorder>();
    // The box's lower face starts 1.5 m up and lands after about 0.55 s, which leaves time for
    // stays. Resting must not log a second enter.
    Run(1.0f);
    ASSERT_EQ(boxRec->log, (std::vector<std::string>{"Enter Ground"}));
    EXPECT_EQ(groundRec->log, (std::vector<std::string>{"Enter Box"}));
    EXPECT_NEAR(boxRec->lastNormal.y, 1.0f, 1e-3f) << "the normal points from the other towards the receiver";
    EXPECT_NEAR(groundRec->lastNormal.y, -1.0f, 1e-3f);
    EXPECT_GT(boxRec->lastImpulse.y, 0.0f);
    EXPECT_GT(boxRec->stays, 10);
    // At 8 m/s upwards the box rises about 2 m in 0.3 s, enough to end the contact.
    box->SetVelocity(Vec3(0, 8, 0));
    Run(0.3f);
    EXPECT_EQ(boxRec->log.back(), "Exit Ground");
}

TEST_F(QueryTest, SphereCastStopsAtTheFirstSurface) {
    StaticBox("Wall", Vec3(0, 0, 10), Vec3(4, 4, 1), kVehicle);
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast(Vec3(0, 1.5f, 0), 0.5f, Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Wall");
    // The distance is how far the centre travels: the wall's face is at 9.5 and the sphere touches
    // it half a metre earlier, at 9. The hit point lies on the face itself.
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
    EXPECT_NEAR(hit.point.z, 9.5f, 0.05f);
    // The wall's top is at y = 2 and the sphere's lowest point at 2.5.
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 3, 0), 0.5f, Vec3(0, 0, 1), hit, 20.0f)) << "passes over the top";
    EXPECT_FALSE(Physics::SphereCast(Vec3(0, 1.5f, 0), 0.5f, Vec3(0, 0, 1), hit, 20.0f, LayerBit(0)));
}

TEST_F(QueryTest, DebugLinesOutlineEveryColliderOnlyWhileOn) {
    StaticBox("Box", Vec3(0), Vec3(1));
    DynamicSphere("Ball", Vec3(3, 0, 0))->SetUseGravity(false);
    Physics::SetDebugDraw(false);
    EXPECT_TRUE(Physics::DebugLines().empty());
    Physics::SetDebugDraw(true);
    const std::vector<DebugLine>& lines = Physics::DebugLines();
    EXPECT_GE(lines.size(), 12u + 3u) << "a box's edges and a sphere's circles";
    bool nearBall = false, nearBox = false;
    for (const DebugLine& l : lines) {
        // 0.6 is the default radius of 0.5 with some slack. The box is tested more tightly: a line
        // has to start at its corner.
        nearBall = nearBall || glm::length(l.a - Vec3(3, 0, 0)) < 0.6f;
        nearBox = nearBox || glm::length(l.a - Vec3(0.5f, 0.5f, 0.5f)) < 1e-3f;
    }
    EXPECT_TRUE(nearBall);
    EXPECT_TRUE(nearBox);
    // Taken before the next call, because lines may refer to the very list which that call
    // rebuilds.
    const size_t n = lines.size();
    EXPECT_EQ(Physics::DebugLines().size(), n) << "rebuilt, not appended";
    Physics::SetDebugDraw(false);
}

TEST_F(QueryTest, EachChildOfABodyCollidesByItsOwnLayer) {
    Physics::IgnoreLayerCollision(kPlayer, kVehicle);
    Ground(0, Vec3(50, 1, 50), kVehicle);
    auto* root = GameObject::Create("Dumbbell");
    root->transform()->SetPosition(Vec3(0, 1, 0));
    root->AddComponent<Rigidbody>()->SetMass(10);
    auto* left = GameObject::Create("Left", root->transform());
    left->SetLayer(kPlayer);
    left->transform()->SetLocalPosition(Vec3(-1, 0, 0));
    left->AddComponent<SphereCollider>();
    auto* right = GameObject::Create("Right", root->transform());
    right->transform()->SetLocalPosition(Vec3(1, 0, 0));
    right->AddComponent<SphereCollider>();
    Run(2.0f);
    EXPECT_NEAR(right->transform()->position().y, 0.5f, 0.05f) << "the default child rests on the ground";
    // A sphere held up by the ground would stay at 0.5, like the right one; below 0.3 this one has
    // sunk into it, though both belong to the same body.
    EXPECT_LT(left->transform()->position().y, 0.3f) << "the other child passes into it";
}
