// The walking character: ground test and the clamped fall speed, pace from the animation's root
// motion, turning towards camera-relative input, camera steering, and taking and giving up control.
#include <cmath>
#include <vector>

#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/Controller/PlayerBehaviourBase.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "gameplay/MiniMap.h"
#include "walk_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Nothing stands in the world until a test builds it. Tests that need ground lay it before
// Courier(), because Courier() already runs frames.
struct WalkTest : WalkFixture {
    static constexpr float kStep = engine::Runtime::kFixedStep;
    // One frame of exactly one physics step.
    void PhysicsStep() { rt.Step(kStep); }
    // Averages the straight horizontal distance over the time, leaving height out. The call itself
    // advances the game by that many seconds, which must be above zero. A courier that turns on
    // the way reads slower than its real pace.
    float HorizontalSpeed(MyCharacterController* c, float seconds) {
        const Vec2 a = Flat(c->transform()->position());
        Seconds(seconds);
        return glm::length(Flat(c->transform()->position()) - a) / seconds;
    }
    // Sets the on-foot camera's heading directly, then runs one frame with it before the test
    // pushes the stick.
    void FaceCamera(content::Courier& c, float yaw) {
        c.cameras->ThirPersonCamera()->xAxis.value = yaw;
        Frames(1);
    }
};

// At rest the offset is -2, the same value as the fall cap, not 0. It is checked after each step,
// so a flicker fails too.
TEST_F(WalkTest, OnTheGroundTheVerticalSpeedStaysAtMinusTwo) {
    Ground(0.0f);
    content::Courier c = Courier();
    for (int i = 0; i < 30; ++i) {
        PhysicsStep();
        EXPECT_FLOAT_EQ(c.controller->gravityOffsetValue, -2.0f);
    }
    EXPECT_TRUE(c.controller->isGrounded);
    EXPECT_NEAR(c.controller->transform()->position().y, 0.0f, 0.05f);
}

// No ground is laid, so the courier falls throughout. From 0, the offset after n steps is gravity
// * kStep * n, but not below -2: gravity -50 gets there after 0.04 s of steps, -9.81 after about
// 0.2 s, and -1 needs 2 s.
TEST_F(WalkTest, FallSpeedGrowsWithGravityAndIsCappedAtTwoMetresASecond) {
    struct Case {
        float gravity;
    };
    for (const Case g : {Case{-9.81f}, Case{-50.0f}, Case{-1.0f}}) {
        SCOPED_TRACE(g.gravity);
        content::Courier c = Courier(Vec3(0, 50, 0));
        c.controller->gravity = g.gravity;
        // Courier() has already run frames in the air, so the offset goes back to 0 to make n = 1
        // the first step that counts.
        c.controller->gravityOffsetValue = 0;
        std::vector<float> speeds;
        for (int n = 1; n <= 40; ++n) {
            PhysicsStep();
            const float expected = std::max(-2.0f, g.gravity * kStep * static_cast<float>(n));
            ASSERT_NEAR(c.controller->gravityOffsetValue, expected, 1e-4f) << "step " << n;
            ASSERT_GE(c.controller->gravityOffsetValue, -2.0f);
        }
        EXPECT_FALSE(c.controller->isGrounded);
        // The distance check fits only a fall at constant speed, so it is left out for a gravity
        // that has not reached the cap within forty steps.
        if (g.gravity * kStep * 40 <= -2.0f) {
            // Capped: 2 m/s down, never more.
            const float y0 = c.controller->transform()->position().y;
            for (int n = 0; n < 10; ++n) PhysicsStep();
            EXPECT_NEAR(y0 - c.controller->transform()->position().y, 2.0f * kStep * 10, 0.005f);
        }
        // Player, camera rig and hub are separate objects, so destroying the player alone would
        // leave the other two behind for the next case.
        engine::GameObject::Destroy(c.player);
        engine::GameObject::Destroy(c.cameras->gameObject());
        engine::GameObject::Destroy(c.hub->gameObject());
        Frames(1);
    }
}

// The platform ends at z = 5 and the courier starts at 3.5, so it walks 1.5 m to the edge. Falling
// 2 m at 2 m/s then takes about a second. The final z above 6 shows that it left the platform.
TEST_F(WalkTest, WalkingOffALedgeFallsAtTwoMetresASecondUntilLanding) {
    Ground(2.0f, 5.0f, Vec3(0, 0, 0));  // a 10 m platform 2 m up
    Ground(0.0f, 200.0f, Vec3(0, -0.001f, 0));
    content::Courier c = Courier(Vec3(0, 2, 3.5f));
    Stick(Vec2(0, 1));
    float lowest = 0;
    for (int i = 0; i < 240; ++i) {
        PhysicsStep();
        lowest = std::min(lowest, c.controller->gravityOffsetValue);
    }
    EXPECT_GE(lowest, -2.0f);
    EXPECT_NEAR(c.controller->transform()->position().y, 0.0f, 0.05f) << "landed on the ground below";
    EXPECT_GT(c.controller->transform()->position().z, 6.0f);
}

// The stick selects the clip's speed, and the pace is root velocity * currentMovementSpeed *
// kStep. With the run clip at 4 m/s, the third row halves the movement speed and expects 2 m/s,
// give or take 0.06.
TEST_F(WalkTest, PaceComesFromTheAnimationsRootMotion) {
    struct Case {
        Vec2 stick;
        float movementSpeed;
        float expected;  // m/s
    };
    const std::vector<Case> cases = {
        {{0, 1}, content::kCourierMovementSpeed, engine::clips::kRunSpeed},
        {{0, 0.5f}, content::kCourierMovementSpeed, engine::clips::kWalkSpeed},
        // Root motion is scaled by the physics step and the designer's speed: half of it, half the pace.
        {{0, 1}, content::kCourierMovementSpeed / 2, engine::clips::kRunSpeed / 2},
    };
    Ground(0.0f, 400.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expected);
        content::Courier c = Courier();
        c.controller->currentMovementSpeed = k.movementSpeed;
        Stick(k.stick);
        Seconds(1.5f);  // the damped magnitude settles
        EXPECT_NEAR(HorizontalSpeed(c.controller, 2.0f), k.expected, 0.03f * k.expected);
        auto* animator = c.player->GetComponent<engine::Animator>();
        EXPECT_NEAR(glm::length(animator->rootVelocity()) * k.movementSpeed * kStep, k.expected,
                    0.03f * k.expected);
        // The input system belongs to the fixture and outlives this courier, so a stick left
        // pushed would still be held in the next case.
        Stick(Vec2(0));
        Seconds(1.0f);
        EXPECT_LT(HorizontalSpeed(c.controller, 0.5f), 0.05f) << "stands still once the stick is released";
        engine::GameObject::Destroy(c.player);
        engine::GameObject::Destroy(c.cameras->gameObject());
        engine::GameObject::Destroy(c.hub->gameObject());
        Frames(1);
    }
}

// The wanted yaw is the camera's yaw plus the stick's clockwise angle from straight up, wrapped to
// a full circle. Camera 45 with the stick right gives 45 + 90 = 135; camera 270 with the stick
// back gives 270 + 180 = 450, which is 90.
TEST_F(WalkTest, TurnsTowardsTheCameraRelativeStickDirection) {
    struct Case {
        float cameraYaw;
        Vec2 stick;
        float yaw;
    };
    const std::vector<Case> cases = {
        {0, {0, 1}, 0},     {90, {0, 1}, 90},  {0, {1, 0}, 90},    {0, {-1, 0}, 270},
        {180, {0, 1}, 180}, {45, {1, 0}, 135}, {270, {0, -1}, 90},
    };
    Ground(0.0f, 400.0f);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "camera " << k.cameraYaw << " stick " << k.stick.x << "," << k.stick.y);
        content::Courier c = Courier();
        FaceCamera(c, k.cameraYaw);
        Stick(k.stick);
        Frames(1);
        float previous = Yaw(c.controller->transform());
        // Each step turns at most 500 degrees a second of (unscaled) frame time.
        for (int i = 0; i < 6; ++i) {
            Frames(1);
            const float now = Yaw(c.controller->transform());
            // The limit holds for one physics step, and the factor 2 leaves room for a frame that
            // contains two. DeltaAngle measures round the circle, so going from 359 to 1 counts as
            // 2 degrees.
            EXPECT_LE(std::fabs(engine::math::DeltaAngle(previous, now)), 500.0f * kDt * 2 + 0.01f);
            previous = now;
        }
        Seconds(1.0f);
        EXPECT_NEAR(engine::math::DeltaAngle(Yaw(c.controller->transform()), k.yaw), 0.0f, 0.5f);
        // And it walks that way.
        const Vec3 a = c.controller->transform()->position();
        Seconds(0.5f);
        const Vec3 d = c.controller->transform()->position() - a;
        // x goes first in atan2 because yaw 0 looks along +z and 90 along +x. A walk along -x
        // gives -90, the same heading as 270.
        const float heading = engine::math::WrapAngle(std::atan2(d.x, d.z) * engine::math::kRad2Deg);
        EXPECT_NEAR(engine::math::DeltaAngle(heading, k.yaw), 0.0f, 2.0f);
        Stick(Vec2(0));
        engine::GameObject::Destroy(c.player);
        engine::GameObject::Destroy(c.cameras->gameObject());
        engine::GameObject::Destroy(c.hub->gameObject());
        Frames(1);
    }
}

TEST_F(WalkTest, ReleasedStickKeepsTheYawAndLevelsTheCharacter) {
    Ground(0.0f);
    content::Courier c = Courier();
    // Pitch 20 and roll 10 are set by hand with no stick pushed, so levelling has to work without
    // input.
    c.controller->transform()->SetRotation(engine::math::Euler(20.0f, 30.0f, 10.0f));
    Seconds(1.0f);
    const Vec3 e = c.controller->transform()->eulerAngles();
    // The target's yaw is re-read each step from the tilted body, so it drifts a little while levelling.
    EXPECT_NEAR(engine::math::DeltaAngle(e.y, 30.0f), 0.0f, 1.0f);
    EXPECT_NEAR(engine::math::DeltaAngle(e.x, 0.0f), 0.0f, 0.1f);
    EXPECT_NEAR(engine::math::DeltaAngle(e.z, 0.0f), 0.0f, 0.1f);
}

TEST_F(WalkTest, StopRotationWalksWithoutTurning) {
    Ground(0.0f);
    content::Courier c = Courier();
    // With the camera at 90 this stick would normally turn the courier to yaw 90, so a yaw that
    // stays at 0 is the work of stopRotation.
    FaceCamera(c, 90.0f);
    c.controller->stopRotation = true;
    Stick(Vec2(0, 1));
    Seconds(1.5f);
    EXPECT_NEAR(Yaw(c.controller->transform()), 0.0f, 0.01f);
    EXPECT_GT(c.controller->transform()->position().z, 2.0f)
        << "root motion still applies along its own forward";
}

TEST_F(WalkTest, LookInputSteersTheOnFootRig) {
    Ground(0.0f);
    content::Courier c = Courier();
    std::vector<engine::Finger> drag(1);
    // The finger moves by (12, -4). The rig gets x times 2, which is 24, and y with its sign
    // turned and times 0.05, which is 0.2; cameraRotationSmoothValue keeps the raw move.
    drag[0].lastScreenPos = Vec2(400, 300);
    drag[0].screenPos = Vec2(412, 296);
    c.hub->SwipeDetected(drag);
    PhysicsStep();
    engine::VirtualCamera* rig = c.cameras->ThirPersonCamera();
    EXPECT_FLOAT_EQ(rig->xAxis.inputValue, 12.0f * 2.0f);
    EXPECT_FLOAT_EQ(rig->yAxis.inputValue, 4.0f * 0.05f);
    EXPECT_EQ(c.controller->cameraRotationSmoothValue, Vec2(12, -4));
    // No finger moving: the inputs fall to zero and the rig stays.
    PhysicsStep();
    EXPECT_FLOAT_EQ(rig->xAxis.inputValue, 0.0f);
    const float yaw = rig->xAxis.value;
    Frames(10);
    EXPECT_FLOAT_EQ(rig->xAxis.value, yaw);
}

TEST_F(WalkTest, MovementVectorFallsBackWithoutAHubAndFreezesWhileOverridden) {
    Ground(0.0f);
    content::Courier c = Courier();
    Stick(Vec2(0.5f, 0.5f));
    Frames(2);
    EXPECT_EQ(c.controller->_MoveInput(), Vec2(0.5f, 0.5f));
    // Overriding keeps the last vector, while the hub goes on taking the new stick. That is why
    // the read right after the flag is cleared gives (0, -1) with no frame between.
    c.controller->overrideUserInput = true;
    Stick(Vec2(0, -1));
    Frames(2);
    EXPECT_EQ(c.controller->_MoveInput(), Vec2(0.5f, 0.5f));
    c.controller->overrideUserInput = false;
    EXPECT_EQ(c.controller->_MoveInput(), Vec2(0, -1));
    // Losing the hub differs from overriding: the vector drops to zero instead of keeping its last
    // value.
    engine::GameObject::Destroy(c.hub->gameObject());
    Frames(1);
    EXPECT_EQ(c.controller->_MoveInput(), Vec2(0, 0));
    auto* behaviour = c.controller->currentPlayerBehaviourBase.get();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(behaviour->_LookInput(), Vec2(0, 0));
}

TEST_F(WalkTest, GivingUpAndTakingControlSwitchesTheOnFootPieces) {
    Ground(0.0f, 400.0f);
    // The map comes before the courier, because taking control inside Courier() gives it the
    // minimap camera and the first highlighted item.
    MiniMapHandler* map = content::BuildMiniMap(nullptr);
    content::Courier c = Courier();
    MyCharacterController* p = c.controller;
    ASSERT_EQ(MiniMapHandler::Instance(), map);
    engine::MiniMapRenderer* renderer = map->minimapRenderer.get();
    engine::GameObject* display = map->miniMapObj.get();
    ASSERT_TRUE(p->isPlayerActive);
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(renderer->camera(), p->minimapCamera.get());
    EXPECT_EQ(renderer->highlightedItems().size(), 1u);
    EXPECT_EQ(c.cameras->currentVirtualCameraBase.get(), c.cameras->ThirPersonCamera());
    EXPECT_EQ(c.cameras->ThirPersonCamera()->follow.get(), p->transform());

    int closed = 0;
    p->onCloseCurrentBehaviour = [&] { ++closed; };
    // The stick stays pushed to the end, so the standstill below is not just missing input, and
    // the courier walks again later without a new push.
    Stick(Vec2(0, 1));
    p->RemoveMainPlayerControls();
    EXPECT_FALSE(p->isPlayerActive);
    EXPECT_FALSE(p->playerInteractionHandler->enabled());
    EXPECT_FALSE(p->characterController->enabled());
    EXPECT_FALSE(p->currentPlayerBehaviourBase->enabled());
    EXPECT_EQ(p->currentPlayerBehaviourBase.get(), p->thirdPersonHandler.get()) << "it stays the active one";
    EXPECT_FALSE(display->activeSelf());
    EXPECT_TRUE(renderer->gameObject()->activeSelf()) << "only the display is hidden";
    EXPECT_EQ(renderer->camera(), nullptr);
    EXPECT_TRUE(renderer->highlightedItems().empty());
    EXPECT_FALSE(p->minimapItem->enabled());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(p->onCloseCurrentBehaviour);
    const Vec3 at = p->transform()->position();
    Seconds(1.0f);
    EXPECT_EQ(p->transform()->position(), at) << "nothing of the walking step runs";

    // Taken twice, the pace must not double.
    p->SetMainPlayerControls();
    // Giving up emptied the list, so two calls leave two items. A doubled pace would read near 8
    // m/s instead of 4, far outside the 0.15 allowed.
    p->SetMainPlayerControls();
    EXPECT_TRUE(p->isPlayerActive);
    EXPECT_TRUE(p->playerInteractionHandler->enabled());
    EXPECT_TRUE(p->characterController->enabled());
    EXPECT_EQ(renderer->highlightedItems().size(), 2u) << "the wrapper counts each add, as asked";
    Seconds(1.5f);
    EXPECT_NEAR(HorizontalSpeed(p, 1.0f), engine::clips::kRunSpeed, 0.15f);
}

TEST_F(WalkTest, MissingAnimatorParametersAndTheFootstepsWithoutSoundDoNothing) {
    Ground(0.0f);
    content::Courier c = Courier();
    auto* animator = c.player->GetComponent<engine::Animator>();
    auto* driver = c.player->GetComponent<CharacterAnimationHandler>();
    // A graph without the player's parameters: the driver's writes go nowhere and nothing fails.
    auto bare = std::make_shared<engine::AnimatorGraph>();
    // The graph has one layer and no parameters, and SetHoldItemInHand writes a layer weight as
    // well as a parameter, so both kinds of write are tried.
    bare->AddLayer("Base").states.push_back(engine::ClipState("Idle", engine::clips::Idle()));
    animator->SetGraph(bare);
    Stick(Vec2(0, 1));
    Seconds(0.5f);
    driver->SetHoldItemInHand(true);
    driver->SetVehicleTypeIndex(2);
    driver->LeftFoot();
    driver->RightFoot();
    EXPECT_FALSE(animator->HasParameter("MovementMagnitude"));
    EXPECT_LT(HorizontalSpeed(c.controller, 0.5f), 0.01f) << "an idle graph gives no root motion";
}

TEST_F(WalkTest, AnimationParametersFollowTheCharacter) {
    Ground(0.0f);
    content::Courier c = Courier();
    auto* animator = c.player->GetComponent<engine::Animator>();
    auto* driver = c.player->GetComponent<CharacterAnimationHandler>();
    // (0.6, 0.8) has length 1, so a full magnitude comes with two unequal parts, and swapping them
    // would show.
    Stick(Vec2(0.6f, 0.8f));
    Seconds(2.0f);
    EXPECT_NEAR(animator->GetFloat("MovementMagnitude"), 1.0f, 0.01f);
    EXPECT_NEAR(animator->GetFloat("Horizontal"), 0.6f, 0.01f);
    EXPECT_NEAR(animator->GetFloat("Vertical"), 0.8f, 0.01f);
    EXPECT_TRUE(animator->GetBool("IsGrounded"));
    driver->SetHoldItemInHand(true);
    EXPECT_TRUE(animator->GetBool("HoldingItem"));
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(driver->upperBodyLayerIndex), 1.0f);
    driver->SetHoldItemInHand(false);
    EXPECT_FLOAT_EQ(animator->GetLayerWeight(driver->upperBodyLayerIndex), 0.0f);
    // While handed to a vehicle the grounded flag keeps its last value.
    c.controller->overrideUserInput = true;
    c.controller->isGrounded = false;
    Frames(1);
    EXPECT_TRUE(animator->GetBool("IsGrounded"));
}

}  // namespace
