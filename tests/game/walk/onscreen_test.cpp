// The on-foot on-screen controls through the UI: the joystick drives "Movement", a button its
// action, and a finger that started on them never steers the camera.
#include <vector>

#include "engine/ui/ui_system.h"
#include "walk_fixture.h"

namespace {

using engine::PointerPhase;
using engine::Vec2;

struct OnScreenTest : WalkFixture {
    engine::UISystem& ui = eng.ui();
    ControlsInputManager* hub = nullptr;
    void SetUp() override {
        ui.SetScreenSize(1920, 1080);
        input.screenSize = Vec2(1920, 1080);
        hub = content::BuildControlsInput();
        content::BuildOnFootControls();
        Frames(1);
    }
};

TEST_F(OnScreenTest, JoystickMovesAndAFreeFingerLooks) {
    std::vector<Vec2> moves;
    const engine::Subscription heard =
        hub->onMoveEvent.Add([&](const engine::CallbackContext& ctx) { moves.push_back(ctx.ReadValue()); });
    // The joystick's centre is 220 px in from the bottom-left corner; its range is 90 px.
    input.FeedFinger(1, PointerPhase::Down, Vec2(220, 220));
    input.FeedFinger(2, PointerPhase::Down, Vec2(1100, 600));
    Frames(1);
    input.FeedFinger(1, PointerPhase::Move, Vec2(220, 310));
    input.FeedFinger(2, PointerPhase::Move, Vec2(1112, 600));
    Frames(1);
    EXPECT_EQ(hub->_LookInput(), Vec2(12, 0)) << "the joystick finger is left out of the look";
    Frames(1);  // the stick's control value reaches its action on the next input pass
    EXPECT_EQ(hub->_MoveInput(), Vec2(0, 1));
    input.FeedFinger(1, PointerPhase::Up, Vec2(220, 310));
    input.FeedFinger(2, PointerPhase::Up, Vec2(1112, 600));
    Frames(2);
    EXPECT_EQ(hub->_MoveInput(), Vec2(0, 0));
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), Vec2(0, 0)) << "the release is reported";
}

TEST_F(OnScreenTest, AButtonRaisesItsActionOnPressOnly) {
    int picks = 0;
    const engine::Subscription heard = hub->OnPickNDrop().Add([&](const engine::CallbackContext& ctx) {
        EXPECT_TRUE(ctx.started());
        ++picks;
    });
    // "PickNDrop" sits 150 px in from the right edge, 180 px up.
    input.FeedFinger(1, PointerPhase::Down, Vec2(1920 - 150, 180));
    Frames(1);
    input.FeedFinger(1, PointerPhase::Up, Vec2(1920 - 150, 180));
    Frames(1);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(hub->_LookInput(), Vec2(0, 0));
}

}  // namespace
