// The UI joined to the input system: fingers as pointers, started-over-UI, scripted clicks, on-screen controls.
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_script.h"
#include "engine/ui/ui_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace uitest {
namespace {

// Steps an engine whose input is joined to its UI and checks what reaches the interface objects.
// The tests feed finger events or attach a script player, advance the runtime, then read back
// clicks, finger state and control values; the effect of an event is checked only after a step has
// run. Object paths start at HUD, the name of the root that the objects hang from.
struct BridgeTest : UiTest {
    // The engine joins its UI to its input.
    InputSystem& input = eng.input();
    void Frame() { rt.Step(1.0f / 60); }
};

TEST_F(BridgeTest, FingersPressButtonsAndOnlyOffUiFingersDrag) {
    int clicks = 0;
    MakeButton("Go", root, {0, 0}, {200, 200}, &clicks);
    input.FeedFinger(1, PointerPhase::Down, At(0, 0));      // on the button
    input.FeedFinger(2, PointerPhase::Down, At(600, 0));    // on the world
    Frame();
    ASSERT_EQ(input.FingerCount(), 2);
    EXPECT_TRUE(input.FindFinger(1)->startedOverUI);
    EXPECT_FALSE(input.FindFinger(2)->startedOverUI);
    EXPECT_TRUE(ui.PointerStartedOverUI(1));
    input.FeedFinger(1, PointerPhase::Move, At(5, 0));
    input.FeedFinger(2, PointerPhase::Move, At(640, 0));
    Frame();
    // Finger 1 moved 5 and finger 2 moved 40. Averaging both would give 22.5, so 40 shows that a
    // finger which began on the UI is left out even though the whole list is passed in.
    EXPECT_EQ(InputSystem::AverageScreenDelta(input.fingers()), Vec2(40, 0));
    input.FeedFinger(1, PointerPhase::Up, At(5, 0));
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(BridgeTest, ScriptedClickPressesByPathAndAMissingPathStopsTheRun) {
    RectTransform* controls = Make("Controls", root, {0, -400}, {800, 200});
    int clicks = 0;
    MakeButton("CheckNewOrder", controls, {0, 0}, {100, 100}, &clicks);
    auto parsed = ParseInputScript("0.1 click HUD/Controls/CheckNewOrder\n0.3 click HUD/Controls/Missing\n");
    ASSERT_TRUE(parsed.ok());
    InputScriptPlayer player(std::move(parsed.script));
    bool quit = false;
    player.quit = [&] { quit = true; };
    input.SetScriptPlayer(&player);
    // Reaching 0.2 s passes the 0.1 entry but not the 0.3 one; the second Advance reaches 0.4 and
    // meets the missing path.
    rt.Advance(0.2f);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(player.failed());
    rt.Advance(0.2f);
    ASSERT_TRUE(player.failed());
    EXPECT_EQ(player.error()->line, 2);
    EXPECT_NE(player.error()->reason.find("HUD/Controls/Missing"), std::string::npos) << player.error()->reason;
    EXPECT_TRUE(quit);
    // The player is a local, so the input system must let go of its pointer before the test
    // returns.
    input.SetScriptPlayer(nullptr);
}

TEST_F(BridgeTest, OnScreenStickReturnsToZeroAndButtonReleases) {
    RectTransform* pad = MakeImage("Stick", root, {-700, -300}, {200, 200})->rectTransform();
    auto* stick = pad->gameObject()->AddComponent<OnScreenStickControl>("Move", 50.0f);
    RectTransform* knob = Make("Knob", pad, {0, 0}, {40, 40});
    stick->knob = knob;
    RectTransform* btn = MakeImage("Jump", root, {700, -300}, {150, 150})->rectTransform();
    auto* jump = btn->gameObject()->AddComponent<OnScreenButtonControl>("Jump");

    input.FeedFinger(1, PointerPhase::Down, At(-700, -300));
    input.FeedFinger(2, PointerPhase::Down, At(700, -300));
    Frame();
    EXPECT_TRUE(jump->control().held());
    input.FeedFinger(1, PointerPhase::Move, At(-600, -300));  // 100 right: clamped to 1
    Frame();
    // The finger is 100 from its press point and the stick was given a range of 50, so 100 / 50 =
    // 2 is cut to 1 and the knob stops 50 out.
    EXPECT_EQ(stick->control().value(), Vec2(1, 0));
    EXPECT_EQ(knob->anchoredPosition, Vec2(50, 0));
    input.FeedFinger(1, PointerPhase::Up, At(-600, -300));
    input.FeedFinger(2, PointerPhase::Up, At(700, -300));
    Frame();
    Frame();  // the controls written on release apply on the next frame
    EXPECT_EQ(stick->control().value(), Vec2(0));
    EXPECT_EQ(input.ControlValue("Move"), Vec2(0));
    EXPECT_FALSE(jump->control().held());
    EXPECT_EQ(input.ControlValue("Jump"), Vec2(0));
}

}  // namespace
}  // namespace uitest
