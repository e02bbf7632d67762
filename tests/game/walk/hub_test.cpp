// The input hub: which action raises which event in which phases, the movement vector's order,
// look input from drags that did not start over the UI, and a second hub in the scene.
#include <string>
#include <vector>

#include "walk_fixture.h"

namespace {

using engine::InputActionPhase;
using engine::Key;
using engine::PointerPhase;
using engine::Vec2;

// Builds one hub and runs a frame before the test body, so input fed by a test meets a hub that is
// already bound.
struct HubTest : WalkFixture {
    ControlsInputManager* hub = nullptr;
    void SetUp() override {
        hub = content::BuildControlsInput();
        Frames(1);
    }
    // Returns the hub's own event by reference, so a handler added to the result really listens to
    // the hub. Every name not listed falls through to the camera event: a new action needs its own
    // branch here.
    InputEvent& EventOf(const std::string& action) {
        if (action == "EnterVehicle") return hub->onEnterVehicle;
        if (action == "ExitVehicle") return hub->onExitVehicle;
        if (action == "PickNDrop") return hub->OnPickNDrop();
        if (action == "Brake") return hub->onBrake;
        if (action == "Nos") return hub->onNos;
        if (action == "Wheelie") return hub->onWheelie;
        return hub->OnCameraSwitch();
    }
};

TEST_F(HubTest, JoystickReleaseIsReportedAndListenersSeeThePreviousVector) {
    std::vector<std::pair<Vec2, Vec2>> seen;  // (payload, hub vector during the raise)
    const engine::Subscription heard = hub->onMoveEvent.Add([&](const engine::CallbackContext& ctx) {
        EXPECT_EQ(ctx.phase, InputActionPhase::Performed);
        // Records the new value from the payload next to what the hub still holds at that moment.
        // The hub stores the vector only after its listeners have run, so a listener that needs
        // the current value must read it from the context.
        seen.emplace_back(ctx.ReadValue(), hub->_MoveInput());
    });
    Stick(Vec2(0, 1));
    Frames(1);
    Stick(Vec2(0, 0));
    Frames(1);
    // Stops the test here if the count is wrong, because the lines below index both entries.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, Vec2(0, 1));
    EXPECT_EQ(seen[0].second, Vec2(0, 0));
    // Letting go arrives as a Performed event with a zero vector, not as Canceled, while the hub
    // still shows (0, 1).
    EXPECT_EQ(seen[1].first, Vec2(0, 0));
    EXPECT_EQ(seen[1].second, Vec2(0, 1));
    EXPECT_EQ(hub->_MoveInput(), Vec2(0, 0));
}

TEST_F(HubTest, ButtonActionsRaiseTheirEventsInTheBoundPhases) {
    struct Case {
        const char* action;
        Key key;
        std::vector<InputActionPhase> phases;
    };
    const std::vector<Case> cases = {
        {"EnterVehicle", Key::E, {InputActionPhase::Started}},
        {"ExitVehicle", Key::Q, {InputActionPhase::Started}},
        {"PickNDrop", Key::R, {InputActionPhase::Started}},
        {"Brake", Key::Space, {InputActionPhase::Started, InputActionPhase::Canceled}},
        {"Nos", Key::LeftShift, {InputActionPhase::Started, InputActionPhase::Canceled}},
        {"Wheelie", Key::LeftCtrl, {InputActionPhase::Started, InputActionPhase::Canceled}},
        {"CameraSwitch", Key::C, {InputActionPhase::Started, InputActionPhase::Canceled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        std::vector<InputActionPhase> got;
        const engine::Subscription heard =
            EventOf(c.action).Add([&](const engine::CallbackContext& ctx) { got.push_back(ctx.phase); });
        // Cleared for each case, so the line count below covers this key press alone.
        log.Clear();
        input.FeedKey(c.key, true);
        // A second frame with the key held would expose an event that repeats while the button is
        // down.
        Frames(2);
        input.FeedKey(c.key, false);
        Frames(2);
        EXPECT_EQ(got, c.phases);
        // Only the pick-and-drop action writes this log line, and only once: the release adds
        // none.
        EXPECT_EQ(CountLines("PickNDrop"), std::string(c.action) == "PickNDrop" ? 1 : 0);
    }
}

TEST_F(HubTest, OnScreenButtonsAndGamepadReachTheSameActions) {
    int brakes = 0, cameras = 0;
    const engine::Subscription braked = hub->onBrake.Add([&](const engine::CallbackContext&) { ++brakes; });
    const engine::Subscription switched =
        hub->OnCameraSwitch().Add([&](const engine::CallbackContext&) { ++cameras; });
    input.FeedControl("OnScreen/Brake", Vec2(1, 0));
    Frames(1);
    input.FeedControl("OnScreen/Brake", Vec2(0, 0));
    // Fed in the same frame as the brake's release, so two controls changing together must both
    // get through.
    input.FeedGamepadButton(static_cast<int>(engine::GamepadButton::RightStick), true);
    Frames(1);
    input.FeedGamepadButton(static_cast<int>(engine::GamepadButton::RightStick), false);
    Frames(1);
    // Each control counts twice, once for the press and once for the release.
    EXPECT_EQ(brakes, 2);
    EXPECT_EQ(cameras, 2);
}

TEST_F(HubTest, LookAveragesOnlyFingersThatDidNotStartOverTheUI) {
    using engine::Finger;
    // A finger's movement is the current position minus the last one, so from and to give the
    // delta directly.
    auto finger = [](bool overUI, Vec2 from, Vec2 to) {
        Finger f;
        f.startedOverUI = overUI;
        f.lastScreenPos = from;
        f.screenPos = to;
        return f;
    };
    struct Case {
        const char* name;
        std::vector<Finger> fingers;
        Vec2 look;
        bool raised;
    };
    // In the first case the joystick finger is left out of both the sum and the divisor: the look
    // is (12, 0), not (6, 0). In the second, (10, 4) and (-10, 0) add up to (0, 4), halved to (0,
    // 2). A resting finger still raises the event with a zero look, while fingers over the UI
    // alone raise none.
    std::vector<Case> cases = {
        {"joystick finger and a free drag",
         {finger(true, {100, 100}, {140, 90}), finger(false, {500, 300}, {512, 300})},
         {12, 0},
         true},
        {"two free drags",
         {finger(false, {0, 0}, {10, 4}), finger(false, {300, 300}, {290, 300})},
         {0, 2},
         true},
        {"a resting finger", {finger(false, {300, 300}, {300, 300})}, {0, 0}, true},
        {"only fingers over the UI", {finger(true, {10, 10}, {60, 60})}, {0, 0}, false},
        // More fingers than the scratch list starts with room for: every one still counts.
        {"twenty free drags", std::vector<Finger>(19, finger(false, {0, 0}, {0, 0})), {1, 0}, true},
    };
    // The one moving finger comes last: 20 / 20 gives (1, 0). If fingers beyond some fixed number
    // were dropped, it would be the one lost and the look would be zero.
    cases.back().fingers.push_back(finger(false, {0, 0}, {20, 0}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> swipes;
        const engine::Subscription heard = hub->onSwipeScreen.Add([&](Vec2 v) { swipes.push_back(v); });
        // Called directly with made-up fingers and no frame in between, so the look checked below
        // comes from this call alone.
        hub->SwipeDetected(c.fingers);
        EXPECT_EQ(hub->_LookInput(), c.look);
        EXPECT_EQ(swipes.size(), c.raised ? 1u : 0u);
        if (c.raised && !swipes.empty()) {
            EXPECT_EQ(swipes[0], c.look);
        }
    }
}

TEST_F(HubTest, RealFingersDriveTheLookAndItFallsToZeroWhenTheyLift) {
    // The left third of the screen is "UI" (the joystick's side).
    input.SetOverUIQuery([](Vec2 p) { return p.x < 400; });
    input.FeedFinger(1, PointerPhase::Down, Vec2(100, 100));
    input.FeedFinger(2, PointerPhase::Down, Vec2(800, 300));
    // The touches get a frame of their own, so the moves that follow are measured from these
    // starting points.
    Frames(1);
    input.FeedFinger(1, PointerPhase::Move, Vec2(130, 100));
    input.FeedFinger(2, PointerPhase::Move, Vec2(812, 296));
    Frames(1);
    // Only finger 2 counts: 812 - 800 and 296 - 300. Finger 1 began at x = 100, on the UI side, so
    // its 30 pixels are ignored.
    EXPECT_EQ(hub->_LookInput(), Vec2(12, -4));
    // Fingers held still: the look is a per-frame delta.
    Frames(1);
    EXPECT_EQ(hub->_LookInput(), Vec2(0, 0));
    input.FeedFinger(1, PointerPhase::Up, Vec2(130, 100));
    input.FeedFinger(2, PointerPhase::Up, Vec2(812, 296));
    Frames(2);
    EXPECT_EQ(hub->_LookInput(), Vec2(0, 0));
}

TEST_F(HubTest, ASecondHubDestroysItselfAndLeavesTheFirstOneWorking) {
    EXPECT_TRUE(input.extendedTouchEnabled());
    // Held through a Ref because the object is about to be destroyed: the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<ControlsInputManager> second = content::BuildControlsInput();
    Frames(2);
    EXPECT_EQ(ControlsInputManager::Instance(), hub);
    EXPECT_FALSE(second) << "the duplicate destroys its own object";
    // The duplicate's teardown must not switch touch off or unbind the live hub.
    EXPECT_TRUE(input.extendedTouchEnabled());
    int moves = 0;
    const engine::Subscription moved = hub->onMoveEvent.Add([&](const engine::CallbackContext&) { ++moves; });
    Stick(Vec2(1, 0));
    Frames(1);
    // Exactly one: the surviving hub is still bound, and the duplicate left no second binding
    // behind.
    EXPECT_EQ(moves, 1);
    std::vector<engine::Finger> drag(1);
    drag[0].lastScreenPos = Vec2(0);
    drag[0].screenPos = Vec2(5, 0);
    hub->SwipeDetected(drag);
    EXPECT_EQ(hub->_LookInput(), Vec2(5, 0));
}

TEST_F(HubTest, DisablingUnbindsExactlyWhatWasBound) {
    int moves = 0, brakes = 0;
    const engine::Subscription moved = hub->onMoveEvent.Add([&](const engine::CallbackContext&) { ++moves; });
    const engine::Subscription braked = hub->onBrake.Add([&](const engine::CallbackContext&) { ++brakes; });
    // Touch support is switched off together with the bindings, and input fed from here on must
    // raise nothing.
    hub->SetEnabled(false);
    EXPECT_FALSE(input.extendedTouchEnabled());
    Stick(Vec2(1, 0));
    input.FeedKey(Key::Space, true);
    Frames(1);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(brakes, 0);
    // The key and the stick are released while the hub is still disabled, so the presses after it
    // is enabled again are fresh ones.
    input.FeedKey(Key::Space, false);
    Stick(Vec2(0, 0));
    Frames(1);
    hub->SetEnabled(true);
    Stick(Vec2(0, 1));
    input.FeedKey(Key::Space, true);
    Frames(1);
    // One event each: a binding added a second time on enabling would give two.
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(brakes, 1);
    // The gesture hook came back with the bindings.
    input.FeedFinger(3, PointerPhase::Down, Vec2(700, 300));
    Frames(1);
    input.FeedFinger(3, PointerPhase::Move, Vec2(706, 300));
    Frames(1);
    // 706 - 700 in x, from a finger that went down only after the hub was enabled again.
    EXPECT_EQ(hub->_LookInput(), Vec2(6, 0));
}

TEST_F(HubTest, AnActionTheAssetLacksIsSkipped) {
    // The first hub has to be gone before the partial one starts, or the newcomer would count as
    // the duplicate and destroy itself.
    engine::GameObject::Destroy(hub->gameObject());
    Frames(1);
    ASSERT_EQ(ControlsInputManager::Instance(), nullptr) << "a destroyed hub no longer counts";
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* go = engine::GameObject::Create("PartialHub");
    auto* pi = go->AddComponent<PlayerInput>();
    // Brake is the only action added, and it sits on B where the full hub uses Space, so the event
    // below can only come from this binding.
    pi->actions->AddAction("Brake", engine::InputActionType::Button)
        .AddBinding(engine::InputBinding::KeyBinding(Key::B));
    auto* partial = go->AddComponent<ControlsInputManager>();
    // Assigned before the first frame, which is when the hub looks up its actions; it must get
    // past the missing ones and still take the instance slot.
    partial->playerInput = pi;
    engine::Runtime::Current().EndBuild();
    Frames(1);
    ASSERT_EQ(ControlsInputManager::Instance(), partial);
    int brakes = 0;
    const engine::Subscription braked = partial->onBrake.Add([&](const engine::CallbackContext&) { ++brakes; });
    input.FeedKey(Key::B, true);
    Frames(1);
    EXPECT_EQ(brakes, 1);
    // B is still held when the test ends: the teardown's cancel reaches no handler of this frame.
}

}  // namespace
