/*
 * Checks the animator on a small character graph: parameters, transitions, layers, root motion and
 * animation events. Most tests use the AnimatorTest fixture, which gives each one a fresh engine,
 * a skeleton, the graph and a Listener that records what the animator reports. A test sets
 * parameters, lets time pass and then reads the state, the bones or the listener. Time passes
 * either through Evaluate, which drives the animator directly, or through the runtime's Step and
 * Advance, which also cover starting and the update mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"

using namespace engine;

namespace {

// Records what the animator tells the components of its object.
class Listener : public Component, public AnimatorListener {
public:
    // Number of OnAnimatorMove calls, which the tests compare with the number of steps taken.
    int moves = 0;
    // Sum of the per-call deltas, so it measures the distance even when the object itself is not
    // moved.
    Vec3 travelled{0};
    float lastSpeed = 0;
    std::vector<std::string> events;
    // Must be set before the first move arrives, since OnAnimatorMove reads through it unchecked.
    Animator* animator = nullptr;
    void OnAnimatorMove() override {
        ++moves;
        travelled += animator->deltaPosition();
        lastSpeed = glm::length(animator->velocity());
    }
    void OnAnimationEvent(std::string_view name, int) override { events.emplace_back(name); }
    int Count(std::string_view n) const {
        int c = 0;
        for (auto& e : events) c += e == n;
        return c;
    }
};

// The on-foot graph our characters use: locomotion by magnitude, a jump on a trigger,
// a seated state by int, and an upper-body holding layer.
std::shared_ptr<AnimatorGraph> LocomotionGraph() {
    auto g = std::make_shared<AnimatorGraph>();
    g->Float("MovementMagnitude").Float("Horizontal").Float("Vertical").Bool("IsGrounded", true)
        .Bool("HoldingItem").Int("VehicleTypeIndex").Trigger("Jump");
    auto& base = g->AddLayer("Base");
    // Thresholds 0, 1 and 2 are idle, walk and run; a magnitude of 1.5 blends walk and run half
    // and half.
    base.states.push_back(Blend1DState("Locomotion", "MovementMagnitude",
                                       {{clips::Idle(), 0}, {clips::Walk(), 1}, {clips::Run(), 2}}));
    base.states.push_back(ClipState("Fall", clips::Fall()));
    base.states.push_back(ClipState("Sit", clips::Sit()));
    base.transitions.push_back({"Locomotion", "Fall", {{"Jump", ConditionMode::If, 0}}, 0.1f});
    // No condition, but an exit time of 1: Fall plays through once and then returns by itself over
    // 0.1 s.
    base.transitions.push_back({"Fall", "Locomotion", {}, 0.1f, true, 1.0f});
    // The empty source name means any state, so a positive index seats the character from wherever
    // it is. The zero duration makes the change immediate.
    base.transitions.push_back({"", "Sit", {{"VehicleTypeIndex", ConditionMode::Greater, 0}}, 0.0f});
    base.transitions.push_back({"Sit", "Locomotion", {{"VehicleTypeIndex", ConditionMode::Equals, 0}}, 0.0f});
    // Starts at weight 0, so Hold does not show until a test raises the weight; the mask limits it
    // to the upper body.
    auto& upper = g->AddLayer("UpperBody", 0.0f, UpperBodyMask());
    upper.states.push_back(ClipState("Hold", clips::Hold()));
    return g;
}

// gtest builds a new fixture for every test, so parameters, states and recorded events do not
// carry over.
struct AnimatorTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* go = nullptr;
    Animator* anim = nullptr;
    Listener* listener = nullptr;
    void SetUp() override {
        go = GameObject::Create("Courier");
        // Built before the animator is added, so the bones are already there for it to find.
        BuildHumanoidSkeleton(go->transform());
        anim = go->AddComponent<Animator>();
        anim->SetGraph(LocomotionGraph());
        // Moves arrive with the physics steps; tests that count frames switch to Normal.
        anim->updateMode = Animator::UpdateMode::AnimatePhysics;
        listener = go->AddComponent<Listener>();
        listener->animator = anim;
    }
};

}  // namespace

TEST_F(AnimatorTest, ParametersByNameOfEachType) {
    anim->SetFloat("Horizontal", 0.25f);
    anim->SetBool("HoldingItem", true);
    anim->SetInteger("VehicleTypeIndex", 3);
    EXPECT_FLOAT_EQ(anim->GetFloat("Horizontal"), 0.25f);
    EXPECT_TRUE(anim->GetBool("HoldingItem"));
    EXPECT_TRUE(anim->GetBool("IsGrounded"));  // designer default
    EXPECT_EQ(anim->GetInteger("VehicleTypeIndex"), 3);
    // A known name has an id of 0 or more, and a write through the id is visible when reading by
    // name.
    const int id = anim->ParameterId("Vertical");
    ASSERT_GE(id, 0);
    anim->SetFloat(id, 2.0f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Vertical"), 2.0f);
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesDoNothingAndWarnOncePerName) {
    // Must exist before the loop, because the first pass is where the warnings are logged.
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        anim->SetFloat("Speed", 1.0f);
        anim->SetFloat("Speed", 1.0f, 1.0f, 0.1f);
        // SetBool and SetTrigger share this unknown name: six calls over the three passes, yet one
        // warning is expected.
        anim->SetBool("Missing", true);
        anim->SetTrigger("Missing");
        anim->SetInteger("HoldingItem", 4);  // a bool, not an int
        // An id of -1 and a layer of 7 have no name to report; they just have to be ignored.
        anim->SetFloat(-1, 5.0f);
        anim->SetLayerWeight(7, 1.0f);
        anim->Play("NoSuchState");
    }
    // Neither the mistyped integer 4 nor the other calls may have turned this bool on.
    EXPECT_FALSE(anim->GetBool("HoldingItem"));
    EXPECT_FALSE(anim->HasParameter("Speed"));
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
    EXPECT_EQ(log.Count("'Speed'"), 1);
    EXPECT_EQ(log.Count("'Missing'"), 1);
    EXPECT_EQ(log.Count("'HoldingItem'"), 1);
    EXPECT_EQ(log.Count("'NoSuchState'"), 1);
}

TEST_F(AnimatorTest, AnimatorWithoutGraphOrSkeletonIsHarmless) {
    // Has neither graph nor bones, so every call below has nothing to work on and must leave zero
    // layers and no movement.
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->SetFloat("MovementMagnitude", 1.0f);
    bare->Play("Locomotion");
    bare->Evaluate(0.02f);
    EXPECT_EQ(bare->layerCount(), 0);
    EXPECT_EQ(bare->deltaPosition(), Vec3(0));
}

TEST_F(AnimatorTest, DampedFloatConvergesWithoutOvershoot) {
    // The walking driver's numbers: damp time 1 with a time step of 0.02 × 10.
    float previous = 0;
    // 60 calls of 0.2 s make 12 s, twelve times the damp time, which is ample to come within 0.001
    // of the target.
    for (int i = 0; i < 60; ++i) {
        anim->SetFloat("MovementMagnitude", 1.0f, 1.0f, 0.2f);
        const float v = anim->GetFloat("MovementMagnitude");
        // Each value lies between the previous one and the target, so the approach neither falls
        // back nor overshoots.
        EXPECT_GE(v, previous);
        EXPECT_LE(v, 1.0f);
        previous = v;
        if (i == 0) {
            EXPECT_LT(v, 0.1f);  // eases rather than jumps
        }
    }
    EXPECT_NEAR(previous, 1.0f, 1e-3f);
    // And back down to zero the same way.
    for (int i = 0; i < 60; ++i) anim->SetFloat("MovementMagnitude", 0.0f, 1.0f, 0.2f);
    EXPECT_NEAR(anim->GetFloat("MovementMagnitude"), 0.0f, 1e-3f);
    // A zero damp time writes at once.
    anim->SetFloat("MovementMagnitude", 0.7f, 0.0f, 0.2f);
    EXPECT_FLOAT_EQ(anim->GetFloat("MovementMagnitude"), 0.7f);
}

TEST_F(AnimatorTest, TriggerFiresItsTransitionOnceAndIsConsumed) {
    anim->SetTrigger("Jump");
    // A pending trigger reads as true through GetBool; the evaluation that uses it clears it.
    EXPECT_TRUE(anim->GetBool("Jump"));
    anim->Evaluate(0.02f);
    EXPECT_FALSE(anim->GetBool("Jump"));
    EXPECT_TRUE(anim->IsInTransition(0));
    // 0.2 s is longer than the 0.1 s blend, so the transition is over and Fall is the current
    // state.
    anim->Evaluate(0.2f);
    EXPECT_TRUE(anim->IsInState(0, "Fall"));
    // Fall returns by exit time; the spent trigger does not send it back again.
    for (int i = 0; i < 100; ++i) anim->Evaluate(0.02f);
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
    // A further 2 s would show a second jump if the trigger were still set.
    for (int i = 0; i < 100; ++i) anim->Evaluate(0.02f);
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
    // ResetTrigger cancels a pending one.
    anim->SetTrigger("Jump");
    anim->ResetTrigger("Jump");
    anim->Evaluate(0.02f);
    EXPECT_FALSE(anim->IsInTransition(0));
}

TEST_F(AnimatorTest, IntConditionsAndAnyStateTransitions) {
    // Any value above 0 meets the Greater condition, and with no blend time a single evaluation
    // reaches Sit.
    anim->SetInteger("VehicleTypeIndex", 2);
    anim->Evaluate(0.02f);
    EXPECT_TRUE(anim->IsInState(0, "Sit"));
    anim->Evaluate(0.02f);  // the any-state transition does not restart its own target
    EXPECT_GT(anim->GetCurrentStateInfo(0).normalizedTime, 0.0f);
    // Zero fails the any-state condition and meets the Equals condition on the way out of Sit.
    anim->SetInteger("VehicleTypeIndex", 0);
    anim->Evaluate(0.02f);
    EXPECT_TRUE(anim->IsInState(0, "Locomotion"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateInAnyLayer) {
    anim->Play("Sit");
    EXPECT_TRUE(anim->IsInState(0, "Sit"));
    // The second argument is the layer; without it, as above, layer 0 is meant.
    anim->Play("Hold", 1);
    EXPECT_TRUE(anim->IsInState(1, "Hold"));
    anim->Play("Sit", 1);  // not in that layer
    // State names are looked up within one layer, so the failed request leaves Hold playing.
    EXPECT_TRUE(anim->IsInState(1, "Hold"));
    EXPECT_EQ(anim->GetLayerIndex("UpperBody"), 1);
    EXPECT_EQ(anim->GetLayerIndex("Nope"), -1);
}

TEST_F(AnimatorTest, LayerWeightsBlendOnlyTheMaskedBones) {
    HumanPose hold, base;
    // The clip's own pose at time 0 is the yardstick for how far the arm has been pulled towards
    // Hold.
    clips::Hold()->sample(0, hold);
    Transform* arm = anim->skeleton().bone(HumanBone::LeftUpperArm);
    Transform* leg = anim->skeleton().bone(HumanBone::LeftUpperLeg);
    ASSERT_TRUE(arm && leg);
    anim->SetFloat("MovementMagnitude", 1.0f);

    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 0.0f);
    anim->Evaluate(0.25f);
    const Quat legBefore = leg->localRotation();
    const float armAngleOff = math::Angle(arm->localRotation(), hold[HumanBone::LeftUpperArm]);
    // Makes sure the walking arm really differs from Hold; otherwise the checks at full and half
    // weight would prove nothing.
    EXPECT_GT(armAngleOff, 10.0f);

    anim->SetLayerWeight(1, 1.0f);
    // Restarts the walk at time 0, so the next 0.25 s ends at the same point of the cycle as the
    // first measurement. Without it the legs would be further on and could not be compared.
    anim->Play("Locomotion", 0, 0);
    anim->Evaluate(0.25f);
    EXPECT_NEAR(math::Angle(arm->localRotation(), hold[HumanBone::LeftUpperArm]), 0.0f, 0.1f);
    EXPECT_NEAR(math::Angle(leg->localRotation(), legBefore), 0.0f, 0.1f);  // legs keep walking

    anim->SetLayerWeight(1, 0.5f);
    anim->Play("Locomotion", 0, 0);
    anim->Evaluate(0.25f);
    const float half = math::Angle(arm->localRotation(), hold[HumanBone::LeftUpperArm]);
    // Half the weight should leave about half the angle: an arm 40 degrees off at weight 0 would
    // be 20 off here, give or take 2.
    EXPECT_NEAR(half, armAngleOff * 0.5f, 2.0f);

    // Clamped, and the base layer always weighs 1.
    anim->SetLayerWeight(1, 3.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(1), 1.0f);
    anim->SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(anim->GetLayerWeight(0), 1.0f);
}

// Walk speed 1.5 m/s × MovementMagnitude 1 × 5 s = 7.5 m, delivered in 250 physics steps.
TEST_F(AnimatorTest, RootMotionOfWalkingFiveSecondsIsSevenAndAHalfMetres) {
    anim->SetFloat("MovementMagnitude", 1.0f);
    rt.Step(0);  // starts
    rt.Advance(5.0f);
    EXPECT_EQ(listener->moves, 250);
    EXPECT_NEAR(glm::length(listener->travelled), 7.5f, 1e-3f);
    EXPECT_NEAR(listener->travelled.z, 7.5f, 1e-3f);  // along the character's forward
    EXPECT_NEAR(listener->lastSpeed, clips::kWalkSpeed, 1e-5f);
    EXPECT_EQ(go->transform()->position(), Vec3(0));  // applyRootMotion is off
}

TEST_F(AnimatorTest, RootMotionScalesWithMagnitudeAndFollowsFacing) {
    // Distances are speed times 2 s. Magnitude 0.5 is halfway between idle and walk, 0.75 m/s, so
    // 1.5 m. Magnitude 1 turned by 90 degrees gives 3 m along +x, and 2 turned by 180 runs 8 m
    // along -z.
    struct Case {
        float magnitude;
        float yaw;
        Vec3 expected;  // after 2 s
    } cases[] = {
        {0.0f, 0, {0, 0, 0}},
        {0.5f, 0, {0, 0, 1.5f}},
        {1.0f, 90, {3.0f, 0, 0}},
        {1.5f, 0, {0, 0, (clips::kWalkSpeed + clips::kRunSpeed) * 0.5f * 2}},
        {2.0f, 180, {0, 0, -8.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        // Back to the origin for each case, because applied root motion adds up in the transform.
        go->transform()->SetPositionAndRotation(Vec3(0), math::Euler(0, c.yaw, 0));
        anim->applyRootMotion = true;
        anim->SetFloat("MovementMagnitude", c.magnitude);
        // 100 steps of 0.02 s make the 2 s that the table assumes.
        for (int i = 0; i < 100; ++i) anim->Evaluate(0.02f);
        const Vec3 p = go->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f);
    }
}

TEST_F(AnimatorTest, NormalModeDeliversRootMotionEachFrame) {
    anim->updateMode = Animator::UpdateMode::Normal;
    anim->SetFloat("MovementMagnitude", 1.0f);
    rt.Step(0);
    // Taken after the starting step, so a move delivered there is not counted among the 30.
    const int before = listener->moves;
    for (int i = 0; i < 30; ++i) rt.Step(1.0f / 30);
    EXPECT_EQ(listener->moves - before, 30);
    // 30 frames of 1/30 s are one second of walking at 1.5 m/s.
    EXPECT_NEAR(glm::length(listener->travelled), 1.5f, 1e-3f);
}

// Listeners are found again whenever the object's components change.
TEST_F(AnimatorTest, ListenersAddedOrDestroyedLaterAreFollowed) {
    anim->updateMode = Animator::UpdateMode::Normal;
    rt.Step(1.0f / 30);
    EXPECT_EQ(listener->moves, 1);
    // Added after the animator has already run once, so a listener list made at the start would
    // miss it.
    auto* late = go->AddComponent<Listener>();
    late->animator = anim;
    rt.Step(1.0f / 30);
    EXPECT_EQ(late->moves, 1);
    GameObject::Destroy(listener);
    // A step with the first listener gone: late goes from 1 to 2, and to 3 in the step after the
    // new one is added.
    rt.Step(1.0f / 30);
    auto* after = go->AddComponent<Listener>();  // may take the destroyed one's place
    after->animator = anim;
    rt.Step(1.0f / 30);
    EXPECT_EQ(late->moves, 3);
    EXPECT_EQ(after->moves, 1);
}

TEST_F(AnimatorTest, FootstepEventsTwicePerWalkCycleAlternating) {
    anim->SetFloat("MovementMagnitude", 1.0f);
    rt.Step(0);
    // Ten whole cycles should give ten steps of each foot.
    rt.Advance(10 * clips::kWalkCycle);
    EXPECT_EQ(listener->Count("LeftFoot"), 10);
    EXPECT_EQ(listener->Count("RightFoot"), 10);
    // Equal totals could hide two left steps in a row, so neighbouring events are compared as
    // well.
    for (size_t i = 1; i < listener->events.size(); ++i) EXPECT_NE(listener->events[i], listener->events[i - 1]);
}

TEST_F(AnimatorTest, FootstepsOfABlendComeFromItsHeaviestClipOnly) {
    anim->SetFloat("MovementMagnitude", 1.75f);  // mostly run
    // The blended cycle is 0.25 × 1.0 + 0.75 × 0.7 s long.
    const float cycle = 0.25f * clips::kWalkCycle + 0.75f * clips::kRunCycle;
    // Quarter-cycle steps, 20 of them, cover five cycles of 0.775 s. Five events per foot means
    // the lighter walk clip added none of its own.
    for (int i = 0; i < 20; ++i) anim->Evaluate(cycle / 4);
    EXPECT_EQ(listener->Count("LeftFoot"), 5);
    EXPECT_EQ(listener->Count("RightFoot"), 5);
    // Standing still fires nothing; a huge step fires a bounded number.
    listener->events.clear();
    anim->SetFloat("MovementMagnitude", 0.0f);
    for (int i = 0; i < 50; ++i) anim->Evaluate(0.1f);
    EXPECT_TRUE(listener->events.empty());
    anim->SetFloat("MovementMagnitude", 1.0f);
    // At a walk cycle of 1 s this single step spans a million cycles, or about two million
    // footsteps; at most 16 may be reported.
    anim->Evaluate(1e6f);
    EXPECT_LE(listener->events.size(), 16u);
}

TEST_F(AnimatorTest, EventHandlersMayDriveTheAnimator) {
    // Changes a parameter from inside the event callback, while the animator is still in its
    // evaluation.
    struct Stopper : Component, AnimatorListener {
        Animator* a = nullptr;
        void OnAnimationEvent(std::string_view name, int) override {
            if (name == "LeftFoot") a->SetInteger("VehicleTypeIndex", 1);
        }
    };
    go->AddComponent<Stopper>()->a = anim;
    anim->SetFloat("MovementMagnitude", 1.0f);
    for (int i = 0; i < 50; ++i) anim->Evaluate(0.02f);
    EXPECT_TRUE(anim->IsInState(0, "Sit"));
    // The first left step seats the character, and Sit fires no footsteps, so there is no second
    // one.
    EXPECT_EQ(listener->Count("LeftFoot"), 1);
}

TEST_F(AnimatorTest, DisabledAnimatorNeitherMovesNorFires) {
    anim->SetFloat("MovementMagnitude", 1.0f);
    rt.Step(0);
    // Disabled after it has started, so it is the enabled flag that stops moves and events during
    // the 2 s.
    anim->SetEnabled(false);
    rt.Advance(2.0f);
    EXPECT_EQ(listener->moves, 0);
    EXPECT_TRUE(listener->events.empty());
}

TEST_F(AnimatorTest, SitPoseLowersTheHips) {
    Transform* hips = anim->skeleton().bone(HumanBone::Hips);
    // Read before the first evaluation, so it is the skeleton's built height and not a posed one.
    const float standing = hips->localPosition().y;
    anim->SetInteger("VehicleTypeIndex", 1);
    anim->Evaluate(0.02f);
    EXPECT_NEAR(hips->localPosition().y, standing - clips::kSitHipsDrop, 1e-4f);
}

TEST(AnimatorSkeleton, BonesBuiltAfterTheAnimatorAreFoundAtStart) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* go = GameObject::Create("Late");
    auto* anim = go->AddComponent<Animator>();
    // No bones exist yet, so there is nothing to bind; the first step below starts the animator,
    // which then finds them.
    EXPECT_FALSE(anim->skeleton().bound());
    Transform* hips = BuildHumanoidSkeleton(go->transform(), 0.9f);
    DressHumanoidSkeleton(hips, Color(1, 0, 0), Color(1, 0.8f, 0.6f), Color(0, 0, 1));
    rt.Step(0.016f);
    ASSERT_TRUE(anim->skeleton().bound());
    std::vector<MeshRenderer*> shapes;
    go->GetComponentsInChildren<MeshRenderer>(shapes);
    // One shape per bone, so dressing must neither skip a bone nor dress one twice.
    EXPECT_EQ(shapes.size(), static_cast<size_t>(kHumanBoneCount));
    // A half-size character stands on its origin too.
    EXPECT_NEAR(anim->skeleton().bone(HumanBone::LeftFoot)->position().y, 0.025f, 1e-5f);
}

TEST(AnimatorBlend, TwoDimensionalBlendIsExactOnItsClipsAndBetweenThemElsewhere) {
    Engine eng = Engine::ForTest();
    auto g = std::make_shared<AnimatorGraph>();
    g->Float("Horizontal").Float("Vertical");
    g->AddLayer("Base").states.push_back(Blend2DState(
        "Move", "Horizontal", "Vertical",
        {{clips::Idle(), 0, {0, 0}}, {clips::Walk(), 0, {0, 1}}, {clips::Run(), 0, {0, 2}}}));
    // No skeleton is built here: root velocity comes from the clips and needs no bones.
    auto* anim = GameObject::Create("A")->AddComponent<Animator>();
    anim->SetGraph(g);
    struct Case {
        // Equal minimum and maximum demand the clip's exact speed. At (0, 1.5) the speed need only
        // lie between walk and run, and at (0, 0.5) it must be above zero and at most walking
        // speed.
        float h, v, minSpeed, maxSpeed;
    } cases[] = {
        {0, 0, 0, 0},
        {0, 1, clips::kWalkSpeed, clips::kWalkSpeed},
        {0, 2, clips::kRunSpeed, clips::kRunSpeed},
        {0, 1.5f, clips::kWalkSpeed, clips::kRunSpeed},
        {0, 0.5f, 0.01f, clips::kWalkSpeed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        anim->SetFloat("Horizontal", c.h);
        anim->SetFloat("Vertical", c.v);
        anim->Evaluate(0.02f);
        const float s = glm::length(anim->rootVelocity());
        EXPECT_GE(s, c.minSpeed - 1e-4f);
        EXPECT_LE(s, c.maxSpeed + 1e-4f);
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsRootMotionOverItsDuration) {
    anim->SetFloat("MovementMagnitude", 1.0f);
    // Gets the walk going first, so that the fade has a moving state to leave.
    anim->Evaluate(0.02f);
    anim->CrossFade("Sit", 0.2f);
    anim->Evaluate(0.1f);
    EXPECT_TRUE(anim->IsInTransition(0));
    // 0.1 s into a 0.2 s fade both states weigh half. Sit does not travel, so 1.5 m/s becomes
    // 0.75.
    EXPECT_NEAR(glm::length(anim->rootVelocity()), clips::kWalkSpeed * 0.5f, 1e-4f);
    // The second 0.1 s completes the fade exactly, leaving Sit alone with no root motion.
    anim->Evaluate(0.1f);
    EXPECT_FALSE(anim->IsInTransition(0));
    EXPECT_TRUE(anim->IsInState(0, "Sit"));
    EXPECT_NEAR(glm::length(anim->rootVelocity()), 0.0f, 1e-5f);
}
