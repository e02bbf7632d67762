#include <gtest/gtest.h>

#include "engine/assembly/engine.h"
#include "engine/input/sdl_feed.h"

using namespace engine;

// Our key, button and axis numbers are SDL's, so the app passes them on unchanged.
static_assert(static_cast<int>(Key::W) == SDL_SCANCODE_W);
static_assert(static_cast<int>(Key::Num0) == SDL_SCANCODE_0);
static_assert(static_cast<int>(Key::Space) == SDL_SCANCODE_SPACE);
static_assert(static_cast<int>(Key::F12) == SDL_SCANCODE_F12);
static_assert(static_cast<int>(Key::Up) == SDL_SCANCODE_UP);
static_assert(static_cast<int>(Key::RightAlt) == SDL_SCANCODE_RALT);
static_assert(static_cast<int>(GamepadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(static_cast<int>(GamepadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(kGamepadButtonCount >= SDL_CONTROLLER_BUTTON_MAX);
static_assert(kKeyCount >= SDL_NUM_SCANCODES);

TEST(SdlFeed, KeysFingersAndRepeatsReachTheSystem) {
    Engine eng = Engine::ForTest();
    InputSystem& input = eng.input();
    InputActionSet set;
    auto& fire = set.AddAction("Fire", InputActionType::Button);
    fire.AddBinding(InputBinding::KeyBinding(Key::Space));
    set.Enable();
    int starts = 0;
    const Subscription s = fire.started.Add([&](const CallbackContext&) { ++starts; });

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    EXPECT_TRUE(FeedSdlEvent(input, e, {800, 600}));
    e.key.repeat = 1;  // key repeat is not a new press
    FeedSdlEvent(input, e, {800, 600});
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 5;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    FeedSdlEvent(input, f, {800, 600});
    input.Process(0.1);
    EXPECT_EQ(starts, 1);
    // Normalised from the top left to pixels from the bottom left.
    ASSERT_NE(input.FindFinger(6), nullptr);
    EXPECT_EQ(input.FindFinger(6)->screenPos, Vec2(400, 450));
    EXPECT_EQ(input.FingerCount(), 1);

    // The mouse is finger 0; moving it down the window is a negative screen delta.
    SDL_Event m{};
    m.type = SDL_MOUSEBUTTONDOWN;
    m.button.button = SDL_BUTTON_LEFT;
    m.button.x = 100;
    m.button.y = 100;
    FeedSdlEvent(input, m, {800, 600});
    input.Process(0.2);
    SDL_Event mv{};
    mv.type = SDL_MOUSEMOTION;
    mv.motion.x = 100;
    mv.motion.y = 110;
    mv.motion.yrel = 10;
    FeedSdlEvent(input, mv, {800, 600});
    input.Process(0.3);
    const Finger* mouse = input.FindFinger(InputSystem::kMouseFingerId);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->lastScreenPos, Vec2(100, 500));
    EXPECT_EQ(mouse->ScreenDelta(), Vec2(0, -10));
}
