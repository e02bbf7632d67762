/*
 * Checks how the camera brain picks a virtual camera by priority and copies its pose and field of
 * view onto the real camera. The tests create rigs, change priorities, axes or targets, then step
 * the runtime, because the brain takes such changes up during a frame. What they read back is the
 * real camera's position, rotation and field of view, or the brain's active rig.
 * VirtualCamera::Live() answers at once, without a step, so some tests compare the two. The
 * fixture builds a new engine for each test.
 */
#include <gtest/gtest.h>

#include "engine/assembly/engine.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

using namespace engine;

namespace {

struct CameraTest : ::testing::Test {
    // Declared ahead of rt, which binds to the runtime inside it; members are initialised in
    // declaration order.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    Camera* cam = nullptr;
    CameraBrain* brain = nullptr;
    Transform* player = nullptr;
    void SetUp() override {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        cam = go->AddComponent<Camera>();
        brain = go->AddComponent<CameraBrain>();
        player = GameObject::Create("Player")->transform();
    }
    // The rig is enabled inside AddComponent, before its priority is set, so the order of Rig
    // calls is the order that breaks ties.
    VirtualCamera* Rig(const char* name, int priority, Vec3 at = Vec3(0)) {
        auto* v = GameObject::Create(name)->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->transform()->SetPosition(at);
        return v;
    }
    Vec3 CamPos() const { return cam->transform()->position(); }
};

}  // namespace

TEST_F(CameraTest, HighestPriorityIsLiveAndTiesGoToTheNewest) {
    struct Case {
        int a, b, c;
        int expected;  // index of the live rig
    } cases[] = {
        {10, 10, 10, 2},  // all equal: the last enabled
        {11, 10, 10, 0},
        {10, 12, 11, 1},
        {9, 10, 10, 2},
        {-5, -5, -6, 1},
    };
    // The last row shows the tie rule applies among the highest only: with -5, -5, -6 the newest
    // rig is C, yet B wins because C ranks below the tied pair.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        VirtualCamera* rigs[3] = {Rig("A", c.a), Rig("B", c.b), Rig("C", c.c)};
        EXPECT_EQ(VirtualCamera::Live(), rigs[c.expected]);
        // Destruction waits for the end of a frame, so the step below is needed before the next
        // case. Otherwise B at 12 from the third row would still outrank the fourth row's 9, 10,
        // 10.
        for (auto* r : rigs) GameObject::Destroy(r->gameObject());
        rt.Step(0.016f);
    }
    EXPECT_EQ(VirtualCamera::Live(), nullptr);
}

TEST_F(CameraTest, RaisingAndLoweringPrioritiesSwitchesTheLiveRig) {
    // The switcher's scheme: all rest at 10, the live one stands at 11.
    VirtualCamera* onFoot = Rig("OnFoot", 10, {0, 2, -4});
    VirtualCamera* car = Rig("Car", 10, {0, 3, -8});
    // Enabled last, so it would win a tie at 10. The other rigs go live here only by standing at
    // 11.
    VirtualCamera* first = Rig("FirstPerson", 10, {0, 1.6f, 0});
    onFoot->priority = 11;
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), onFoot);
    EXPECT_EQ(CamPos(), Vec3(0, 2, -4));  // the first rig cuts in
    onFoot->priority = 10;
    car->priority = 11;
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), car);
    // Re-aiming the live rig (lower then raise) keeps it live.
    car->priority -= 1;
    // Between the two lines car ties at 10 with the others, but no frame runs there, so the brain
    // meets only the final 11.
    car->priority += 1;
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), car);
    (void)first;
}

// The expected values rest on a blend of 0.3 s: the steps of 0.05, 0.1, 0.1 and 0.05 after the
// switch add up to exactly that.
TEST_F(CameraTest, BlendTakesTheConfiguredTimeWithEaseInOut) {
    VirtualCamera* a = Rig("A", 11, {0, 0, 0});
    VirtualCamera* b = Rig("B", 10, {10, 0, 0});
    b->fieldOfView = 40;
    rt.Step(0.05f);
    EXPECT_EQ(CamPos(), Vec3(0));
    a->priority = 10;
    b->priority = 11;
    // The frame that notices the switch already counts towards the blend. At a sixth of the time
    // the curve gives 10 * 1/36 * 8/3, about 0.74, where a linear blend would give 1.67.
    rt.Step(0.05f);
    EXPECT_TRUE(brain->isBlending());
    // Ease in-out: slow at the start, half way at half time.
    const float t1 = 0.05f / 0.3f;
    EXPECT_NEAR(CamPos().x, 10 * t1 * t1 * (3 - 2 * t1), 1e-3f);
    rt.Step(0.1f);
    EXPECT_NEAR(CamPos().x, 5.0f, 1e-3f);
    // The field of view blends along with the position: half way from the 60 of rig A, left at its
    // default, to the 40 of rig B.
    EXPECT_NEAR(cam->fieldOfView, 50.0f, 1e-3f);
    rt.Step(0.1f);
    EXPECT_TRUE(brain->isBlending());
    EXPECT_LT(CamPos().x, 10.0f);
    rt.Step(0.05f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_NEAR(CamPos().x, 10.0f, 1e-5f);
    EXPECT_NEAR(cam->fieldOfView, 40.0f, 1e-5f);
}

// Half way from A to B the priorities flip back. The new blend must start from the blended pose at
// x = 5, not from B's own pose at x = 10.
TEST_F(CameraTest, SwitchingMidBlendStartsFromWhereTheCameraIs) {
    VirtualCamera* a = Rig("A", 11, {0, 0, 0});
    VirtualCamera* b = Rig("B", 10, {10, 0, 0});
    rt.Step(0.05f);
    a->priority = 10;
    b->priority = 11;
    rt.Step(0.15f);
    const float mid = CamPos().x;
    EXPECT_NEAR(mid, 5.0f, 1e-3f);
    b->priority = 10;
    a->priority = 11;
    // A step of no length lets the brain take up the switch without advancing the new blend, so a
    // jump would show by itself.
    rt.Step(0.0f);
    EXPECT_NEAR(CamPos().x, mid, 1e-4f);  // no jump
    rt.Step(0.3f);
    EXPECT_NEAR(CamPos().x, 0.0f, 1e-5f);
}

TEST_F(CameraTest, CutAndPerRigBlendTimes) {
    VirtualCamera* a = Rig("A", 11, {0, 0, 0});
    VirtualCamera* b = Rig("B", 10, {10, 0, 0});
    rt.Step(0.05f);
    // The incoming rig's time decides the blend. Zero means a cut, so one short frame puts the
    // camera fully on B.
    b->blendInTime = 0;
    a->priority = 10;
    b->priority = 11;
    rt.Step(0.016f);
    EXPECT_EQ(CamPos(), Vec3(10, 0, 0));
    a->blendInTime = 1.0f;
    a->priority = 12;
    // Half of A's own one second, so the camera is midway between 10 and 0. With the 0.3 s blend
    // it would already have arrived.
    rt.Step(0.5f);
    EXPECT_NEAR(CamPos().x, 5.0f, 1e-3f);
}

TEST_F(CameraTest, FollowAndLookAtPose) {
    VirtualCamera* v = Rig("Follow", 11);
    v->follow = player;
    v->lookAt = player;
    v->lookAtOffset = Vec3(0, 1, 0);
    // Turned by the player's yaw of 90 degrees, the -4 along Z becomes -4 along X, so the camera
    // stands at (5 - 4, 0 + 3, 5).
    v->followOffset = Vec3(0, 3, -4);
    player->SetPositionAndRotation(Vec3(5, 0, 5), math::Euler(0, 90, 0));
    rt.Step(0.016f);
    // The offset is in the target's frame: behind a player facing +X is -X.
    EXPECT_NEAR(glm::length(CamPos() - Vec3(1, 3, 5)), 0.0f, 1e-4f);
    const Vec3 toHead = glm::normalize(Vec3(5, 1, 5) - CamPos());
    EXPECT_NEAR(glm::dot(cam->transform()->forward(), toHead), 1.0f, 1e-5f);
    // The rig moves with the target frame by frame.
    player->SetPosition(Vec3(6, 0, 5));
    rt.Step(0.016f);
    EXPECT_NEAR(glm::length(CamPos() - Vec3(2, 3, 5)), 0.0f, 1e-4f);
    // The computed pose is written to the rig's own transform too, not just to the camera.
    EXPECT_EQ(v->transform()->position(), CamPos());
}

TEST_F(CameraTest, OffsetExtensionShiftsTheViewInCameraSpace) {
    VirtualCamera* v = Rig("Follow", 11);
    v->follow = player;
    v->lookAt = player;
    v->followOffset = Vec3(0, 0, -4);
    // The shift comes after aiming and does not re-aim. Turning back to the player from x = 0.5
    // would drop the dot product below to about 0.992.
    v->gameObject()->AddComponent<VirtualCameraOffset>()->offset = Vec3(0.5f, 0, 0);
    rt.Step(0.016f);
    EXPECT_NEAR(glm::length(CamPos() - Vec3(0.5f, 0, -4)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam->transform()->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(CameraTest, SphereOrbitInputTurnsYawAndClampsPitch) {
    VirtualCamera* v = Rig("Orbit", 11);
    v->follow = player;
    v->orbit = OrbitStyle::Sphere;
    v->orbitRadius = 4;
    v->orbitHeight = 0;
    // The values run: start value, lower limit, upper limit, whether to wrap at the limits, and
    // speed in degrees per second.
    v->xAxis = {0, -180, 180, true, 90, 0, false};
    v->yAxis = {10, -20, 60, false, 30, 0, false};
    rt.Step(0.0f);
    // Pitch 10: above and behind, looking down at the target.
    EXPECT_NEAR(CamPos().y, 4 * std::sin(10 * math::kDeg2Rad), 1e-4f);
    EXPECT_LT(CamPos().z, 0.0f);
    struct Step {
        float x, y, seconds;
        float yaw, pitch;
    } steps[] = {
        {1, 0, 1.0f, 90, 10},      // 90°/s to the right
        {0, 0, 1.0f, 90, 10},      // no input: stays
        {1, 0, 2.0f, -90, 10},     // wraps past 180
        {0, 1, 1.0f, -90, 40},
        {0, 1, 5.0f, -90, 60},     // top limit
        {0, -1, 10.0f, -90, -20},  // bottom limit
    };
    // The rows build on one another, each starting from the yaw and pitch the previous one left.
    // In the third, 90 + 2 * 90 = 270 wraps to -90.
    for (const Step& s : steps) {
        v->xAxis.inputValue = s.x;
        v->yAxis.inputValue = s.y;
        // Rounded because the float quotient can land just under a whole number, and truncation
        // would then lose a frame.
        const int frames = static_cast<int>(std::lround(s.seconds / 0.05f));
        for (int i = 0; i < frames; ++i) rt.Step(0.05f);
        EXPECT_NEAR(v->xAxis.value, s.yaw, 1e-2f);
        EXPECT_NEAR(v->yAxis.value, s.pitch, 1e-2f);
        const Vec3 toTarget = glm::normalize(player->position() - CamPos());
        // No lookAt is set: a sphere orbit faces its follow target by itself.
        EXPECT_NEAR(glm::dot(cam->transform()->forward(), toTarget), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(CamPos() - player->position()), 4.0f, 1e-3f);
    }
}

TEST_F(CameraTest, ThreeRingOrbitRunsBetweenItsRings) {
    VirtualCamera* v = Rig("FreeLook", 11);
    v->follow = player;
    v->orbit = OrbitStyle::ThreeRings;
    struct Case {
        float y;
        float height, radius;
    } cases[] = {{0, 0.4f, 1.3f}, {0.25f, 1.45f, 2.15f}, {0.5f, 2.5f, 3.0f}, {1.0f, 4.5f, 1.75f}, {3.0f, 4.5f, 1.75f}};
    // At 0.25 the height is midway between the rings at 0 and 0.5, (0.4 + 2.5) / 2 = 1.45, and the
    // radius likewise. The 3.0 is held to the top ring.
    for (const Case& c : cases) {
        v->yAxis.value = c.y;
        rt.Step(0.016f);
        EXPECT_NEAR(CamPos().y, c.height, 1e-4f);
        EXPECT_NEAR(glm::length(Vec2(CamPos().x, CamPos().z)), c.radius, 1e-4f);
    }
}

TEST_F(CameraTest, OnlyTheLiveRigReadsOrbitInput) {
    VirtualCamera* live = Rig("Live", 11);
    VirtualCamera* idle = Rig("Idle", 10);
    for (auto* v : {live, idle}) {
        v->follow = player;
        v->orbit = OrbitStyle::Sphere;
        v->xAxis.maxSpeed = 100;
        v->xAxis.inputValue = 1;
    }
    // Both rigs carry the same input for a second at 100 degrees per second, so only live status
    // can explain the different yaws.
    rt.Advance(1.0f, 0.05f);
    EXPECT_NEAR(live->xAxis.value, 100, 1e-2f);
    EXPECT_EQ(idle->xAxis.value, 0);
}

TEST_F(CameraTest, DisabledRigLosesLiveStatus) {
    VirtualCamera* low = Rig("Low", 10, {0, 0, 0});
    VirtualCamera* high = Rig("High", 20, {4, 0, 0});
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), high);
    // Enabling and disabling change Live() immediately, while the brain's active rig follows on
    // the next step.
    high->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::Live(), low);
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    high->SetEnabled(true);
    EXPECT_EQ(VirtualCamera::Live(), high);
    high->gameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::Live(), low);
    GameObject::Destroy(low->gameObject());
    rt.Step(0.016f);
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    // Read after the frame that removed the last rig, so the next step runs without one from start
    // to end.
    const Vec3 kept = CamPos();
    rt.Step(0.016f);
    EXPECT_EQ(CamPos(), kept);  // no live rig: the camera stays put
}

TEST_F(CameraTest, NonFiniteInputKeepsTheCameraFinite) {
    VirtualCamera* v = Rig("Orbit", 11);
    v->follow = player;
    v->lookAt = player;
    v->orbit = OrbitStyle::Sphere;
    // NaN compares false with both limits, so a clamp made of comparisons alone would let it
    // through into the pose.
    v->xAxis.inputValue = std::nanf("");
    v->yAxis.inputValue = INFINITY;
    rt.Advance(0.2f);
    EXPECT_TRUE(math::IsFinite(CamPos()));
    EXPECT_TRUE(math::IsFinite(cam->transform()->rotation()));
    // Follow target on the camera itself: a zero look direction keeps the rotation.
    v->orbit = OrbitStyle::None;
    // With no offset the camera sits exactly on its look target, and normalising that zero
    // direction would divide by zero.
    v->followOffset = Vec3(0);
    rt.Step(0.016f);
    EXPECT_TRUE(math::IsFinite(cam->transform()->rotation()));
}
