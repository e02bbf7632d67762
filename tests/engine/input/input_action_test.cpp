/*
 * Feeds keys, gamepad, on-screen controls, fingers and the mouse into the input system and checks
 * which action phases and drags come out. Fed changes wait until Process runs, so tests feed, call
 * Frame and then look; disabling a set is the exception and cancels at once. One fixture binds two
 * actions to several devices, with a Recorder listening to one of them. The other collects the
 * drag gesture and treats part of the screen as UI.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/input/input_action.h"
#include "engine/input/input_system.h"

using namespace engine;

namespace {

// Records every phase an action raises, with its value.
struct Recorder {
    // Values copied out of the context while the handler runs, so they can be read after the
    // frame.
    struct Call {
        InputActionPhase phase;
        Vec2 value;
        bool pressed;
    };
    std::vector<Call> calls;
    // One handler serves all three events, so calls keeps their order across events. It captures
    // this, so a Recorder must stay where it was built.
    explicit Recorder(InputAction& a) {
        auto rec = [this](const CallbackContext& c) { calls.push_back({c.phase, c.ReadValue(), c.ReadButton()}); };
        subs.push_back(a.started.Add(rec));
        subs.push_back(a.performed.Add(rec));
        subs.push_back(a.canceled.Add(rec));
    }
    std::vector<InputActionPhase> Phases() const {
        std::vector<InputActionPhase> p;
        for (auto& c : calls) p.push_back(c.phase);
        return p;
    }
    // Declared after calls and so destroyed first, before the vector the handlers write to.
    std::vector<Subscription> subs;
};

constexpr auto S = InputActionPhase::Started;
constexpr auto P = InputActionPhase::Performed;
constexpr auto C = InputActionPhase::Canceled;

class InputFixture : public ::testing::Test {
protected:
    Engine eng = Engine::ForTest();
    InputSystem& input = eng.input();
    // Declared after eng, so the set goes away while the input system still exists.
    InputActionSet set{"Controls"};
    InputAction& movement = set.AddAction("Movement", InputActionType::Value);
    InputAction& enter = set.AddAction("EnterVehicle", InputActionType::Button);
    double t = 0;
    // Time moves on before it is passed, so the first frame is at 1/60 s and no two frames share a
    // time.
    void Frame() { input.Process(t += 1.0 / 60); }
    void SetUp() override {
        // Four sources drive one action. The virtual name must match the one given to the
        // on-screen control in a test.
        movement.AddBinding(InputBinding::Wasd())
            .AddBinding(InputBinding::Arrows())
            .AddBinding(InputBinding::Stick(GamepadStick::Left))
            .AddBinding(InputBinding::Virtual("OnScreenStick"));
        enter.AddBinding(InputBinding::KeyBinding(Key::F))
            .AddBinding(InputBinding::Button(GamepadButton::Y))
            .AddBinding(InputBinding::Virtual("OnScreenEnter"));
        set.Enable();
    }
};

TEST_F(InputFixture, FindActionReturnsNoneForAMissingName) {
    EXPECT_EQ(set.FindAction("Movement"), &movement);
    EXPECT_EQ(set.FindAction("Nope"), nullptr);
    EXPECT_EQ(set.FindAction(""), nullptr);
    EXPECT_EQ(input.FindAction("EnterVehicle"), &enter);
    // Case counts in action names.
    EXPECT_EQ(input.FindAction("movement"), nullptr);
}

TEST_F(InputFixture, HeldOnScreenButtonStartsThenCancelsOnRelease) {
    Recorder r(enter);
    OnScreenButton button("OnScreenEnter");
    button.PointerDown();
    Frame();
    // A button raises both phases in the frame of the press.
    EXPECT_EQ(r.Phases(), (std::vector{S, P}));
    EXPECT_TRUE(r.calls[0].pressed);
    // Holding raises nothing more.
    Frame();
    Frame();
    EXPECT_EQ(r.calls.size(), 2u);
    EXPECT_TRUE(enter.pressed());
    button.PointerUp();
    Frame();
    EXPECT_EQ(r.Phases(), (std::vector{S, P, C}));
    EXPECT_FALSE(r.calls.back().pressed);
    EXPECT_FALSE(enter.pressed());
}

TEST_F(InputFixture, OnScreenStickPerformsOnEveryChangeIncludingReturnToZero) {
    Recorder r(movement);
    // The second argument is the drag distance for full deflection: 50 of 100 gives 0.5, and 100
    // gives 1.
    OnScreenStick stick("OnScreenStick", 100.0f);
    stick.PointerDown({500, 500});
    stick.Drag({500, 550});  // half way up
    Frame();
    stick.Drag({600, 500});  // full right
    Frame();
    stick.Drag({600, 500});  // no change, no event
    Frame();
    stick.PointerUp();
    Frame();
    // Four frames give five calls: the first raises two, the second one, the unchanged third none,
    // and the release two. The zero arrives as a Performed before the Canceled, so a handler that
    // only listens to performed still sees the stick centred.
    ASSERT_EQ(r.Phases(), (std::vector{S, P, P, P, C}));
    EXPECT_EQ(r.calls[1].value, Vec2(0, 0.5f));
    EXPECT_EQ(r.calls[2].value, Vec2(1, 0));
    EXPECT_EQ(r.calls[3].value, Vec2(0, 0));
    EXPECT_EQ(movement.ReadValue(), Vec2(0));
}

TEST_F(InputFixture, GamepadStickReturningToZeroPerformsWithZero) {
    Recorder r(movement);
    input.FeedGamepadAxis(static_cast<int>(GamepadAxis::LeftY), -32767);  // SDL: up is negative
    Frame();
    ASSERT_EQ(r.Phases(), (std::vector{S, P}));
    // The sign is turned round, so a full push up reads as +1.
    EXPECT_NEAR(r.calls[1].value.y, 1.0f, 1e-5f);
    // Inside the deadzone counts as centred.
    input.FeedGamepadAxis(static_cast<int>(GamepadAxis::LeftY), -2000);
    // 2000 of 32767 is about 0.06 of full travel.
    Frame();
    ASSERT_EQ(r.Phases(), (std::vector{S, P, P, C}));
    EXPECT_EQ(r.calls[2].value, Vec2(0));
}

TEST_F(InputFixture, KeyboardCompositeGivesNormalisedDirections) {
    struct Case {
        std::vector<Key> down;
        Vec2 expected;
    } cases[] = {
        {{Key::W}, {0, 1}},
        {{Key::S}, {0, -1}},
        {{Key::A}, {-1, 0}},
        {{Key::D}, {1, 0}},
        {{Key::W, Key::D}, {0.70710678f, 0.70710678f}},
        {{Key::W, Key::S}, {0, 0}},
        {{Key::Up, Key::Left}, {-0.70710678f, 0.70710678f}},
    };
    // W and D together give (1, 1), scaled to length 1 as 0.7071 on each axis, so diagonals are no
    // faster. Opposite keys cancel to zero. Each case lets go of its keys and runs a frame, so the
    // next one starts from rest.
    for (auto& c : cases) {
        for (Key k : c.down) input.FeedKey(k, true);
        Frame();
        EXPECT_NEAR(movement.ReadValue().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(movement.ReadValue().y, c.expected.y, 1e-5f);
        for (Key k : c.down) input.FeedKey(k, false);
        Frame();
        EXPECT_EQ(movement.ReadValue(), Vec2(0));
    }
}

TEST_F(InputFixture, KeyPressAndReleaseInOneFrameBothArrive) {
    Recorder r(enter);
    input.FeedKey(Key::F, true);
    input.FeedKey(Key::F, false);
    Frame();
    // Both changes are kept until the frame runs; looking only at the key's final state would lose
    // the press.
    EXPECT_EQ(r.Phases(), (std::vector{S, P, C}));
}

TEST_F(InputFixture, DisablingCancelsAndSilencesAnAction) {
    Recorder r(enter);
    input.FeedGamepadButton(static_cast<int>(GamepadButton::Y), true);
    Frame();
    set.Disable();
    // No frame has run since the disable, so the Canceled comes from Disable itself.
    EXPECT_EQ(r.Phases(), (std::vector{S, P, C}));
    EXPECT_EQ(enter.phase(), InputActionPhase::Disabled);
    input.FeedGamepadButton(static_cast<int>(GamepadButton::Y), false);
    // Leaves the button held while the action is disabled, which the second half of the test
    // relies on.
    input.FeedGamepadButton(static_cast<int>(GamepadButton::Y), true);
    Frame();
    EXPECT_EQ(r.calls.size(), 3u);
    // Enabled again while the button is still held, it starts again.
    set.Enable();
    Frame();
    EXPECT_EQ(r.Phases(), (std::vector{S, P, C, S, P}));
}

TEST_F(InputFixture, HandlersMayAddActionsAndSetsWhileInputRuns) {
    // Owns the sets made in the handler and is declared before the subscription, so it outlives
    // it.
    std::vector<std::unique_ptr<InputActionSet>> made;
    const Subscription maker = movement.started.Add([&](const CallbackContext&) {
        // Twenty additions are enough to make a growing list move its storage while the input
        // system is in the middle of raising an event. The reference to movement and the walk over
        // the actions must both survive that.
        for (int i = 0; i < 20; ++i) set.AddAction("Extra" + std::to_string(i)).AddBinding(InputBinding::Wasd());
        made.push_back(std::make_unique<InputActionSet>("Vehicle"));
        made.back()->AddAction("Horn", InputActionType::Button).AddBinding(InputBinding::KeyBinding(Key::H));
        made.back()->Enable();
    });
    int horns = 0;
    input.FeedKey(Key::W, true);
    input.FeedKey(Key::H, true);
    Frame();
    ASSERT_EQ(made.size(), 1u);
    // Subscribed after the first frame, so only the release and new press of H below are counted.
    const Subscription horn = made.back()->FindAction("Horn")->started.Add([&](const CallbackContext&) { ++horns; });
    input.FeedKey(Key::H, false);
    input.FeedKey(Key::H, true);
    Frame();
    EXPECT_EQ(horns, 1);
}

TEST_F(InputFixture, FocusLossReleasesHeldControls) {
    Recorder r(movement);
    input.FeedKey(Key::D, true);
    Frame();
    // Stands in for the key-up that never arrives. The next frame then reports a Performed with
    // zero and a Canceled, as for an ordinary release.
    input.ReleaseAll();
    Frame();
    EXPECT_EQ(r.Phases(), (std::vector{S, P, P, C}));
}

// Fingers and the drag gesture.
class FingerFixture : public ::testing::Test {
protected:
    Engine eng = Engine::ForTest();
    InputSystem& input = eng.input();
    std::vector<Vec2> drags;
    double t = 0;
    void Frame() { input.Process(t += 1.0 / 60); }
    void SetUp() override {
        // The left third of the screen is UI.
        input.SetOverUIQuery([](Vec2 p) { return p.x < 100; });
        dragSub = input.onDrag.Add([this](Vec2 d) { drags.push_back(d); });
    }
    Subscription dragSub;
};

TEST_F(FingerFixture, DragAveragesFingersThatDidNotStartOverUI) {
    input.FeedFinger(1, PointerPhase::Down, {50, 300});   // over the UI
    input.FeedFinger(2, PointerPhase::Down, {400, 300});
    input.FeedFinger(3, PointerPhase::Down, {600, 300});
    Frame();
    ASSERT_EQ(input.FingerCount(), 3);
    EXPECT_TRUE(input.FindFinger(1)->startedOverUI);
    EXPECT_FALSE(input.FindFinger(2)->startedOverUI);
    // A drag is raised in the frame the fingers land, with zero movement, so later indices are one
    // higher than the number of moves.
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0], Vec2(0));

    input.FeedFinger(1, PointerPhase::Move, {250, 300});  // moves far, but ignored
    input.FeedFinger(2, PointerPhase::Move, {410, 300});
    input.FeedFinger(3, PointerPhase::Move, {630, 320});
    Frame();
    ASSERT_EQ(drags.size(), 2u);
    // Finger 2 moved (10, 0) and finger 3 moved (30, 20), so the mean is (20, 10). Finger 1 is now
    // outside the UI area but stays left out, because where it started decides.
    EXPECT_EQ(drags[1], Vec2(20, 10));
    // The previous position is the one from the frame before, and the difference from screenPos is
    // the finger's movement.
    EXPECT_EQ(input.FindFinger(3)->lastScreenPos, Vec2(600, 300));
    EXPECT_EQ(input.FindFinger(3)->screenPos, Vec2(630, 320));

    // A still frame: still raised while fingers are down, with no movement.
    Frame();
    ASSERT_EQ(drags.size(), 3u);
    EXPECT_EQ(drags[2], Vec2(0));
}

TEST_F(FingerFixture, OnlyUIFingersGiveNoDragAndLiftedFingersLeave) {
    int updates = 0;
    const Subscription s = input.onFingersUpdate.Add([&](const std::vector<Finger>&) { ++updates; });
    input.FeedFinger(7, PointerPhase::Down, {10, 10});
    Frame();
    EXPECT_EQ(updates, 1);
    // A finger that began over UI still raises the finger update, but not even a zero drag.
    EXPECT_TRUE(drags.empty());
    input.FeedFinger(7, PointerPhase::Up, {10, 10});
    Frame();  // reported once more as lifted
    // A lifted finger is no longer counted, though it gets one last update; the frame after that
    // empties the list and raises nothing.
    EXPECT_EQ(input.FingerCount(), 0);
    EXPECT_EQ(updates, 2);
    Frame();
    EXPECT_TRUE(input.fingers().empty());
    EXPECT_EQ(updates, 2);
}

TEST_F(FingerFixture, MouseActsAsAFingerWhileTheLeftButtonIsDown) {
    input.FeedMouseMove({300, 300}, {0, 0});  // hover: no finger
    Frame();
    EXPECT_TRUE(input.fingers().empty());
    input.FeedMouseButton(1, true, {300, 300});
    Frame();
    input.FeedMouseMove({290, 305}, {-10, 5});
    Frame();
    ASSERT_NE(input.FindFinger(InputSystem::kMouseFingerId), nullptr);
    EXPECT_TRUE(input.FindFinger(InputSystem::kMouseFingerId)->isMouse);
    // One drag from the frame of the press, with no movement, and one from the move; hovering gave
    // none.
    ASSERT_EQ(drags.size(), 2u);
    EXPECT_EQ(drags[1], Vec2(-10, 5));
    input.FeedMouseButton(1, false, {290, 305});
    // The first frame reports the lift and the second drops the finger.
    Frame();
    Frame();
    EXPECT_EQ(input.FingerCount(), 0);
}

TEST(ExtendedTouch, IsReferenceCounted) {
    Engine eng = Engine::ForTest();
    InputSystem& input = eng.input();
    input.EnableExtendedTouch();
    input.EnableExtendedTouch();
    input.DisableExtendedTouch();
    EXPECT_TRUE(input.extendedTouchEnabled());
    input.DisableExtendedTouch();
    // The count goes 2, 1, 0 and stays at 0. Had it reached -1, the enable below would only bring
    // it back to 0 and touch would stay off.
    input.DisableExtendedTouch();  // one too many does not go negative
    EXPECT_FALSE(input.extendedTouchEnabled());
    input.EnableExtendedTouch();
    EXPECT_TRUE(input.extendedTouchEnabled());
}

}  // namespace
