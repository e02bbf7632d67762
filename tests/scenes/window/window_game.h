#pragma once
// The whole game set up for a window run: the game fixture's engine, with the scenes registered and the
// first one loaded as the app starts.
#include <string>

#include "engine/render/virtual_display.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

struct WindowGame {
    struct Fixture : GameFixture {
        void TestBody() override {}
    } game;

    void LoadFirstScene() { content::StartGame(); }
};

// Starts a virtual display of the given size for the test, or skips the test when the machine has none.
#define START_DISPLAY_OR_SKIP(display, width, height)                                  \
    if (!engine::render::VirtualDisplay::Available()) GTEST_SKIP() << "no Xvfb on this machine"; \
    engine::render::VirtualDisplay display;                                            \
    if (std::string err_; !display.Start(width, height, err_)) GTEST_SKIP() << err_
