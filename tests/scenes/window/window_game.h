#pragma once
// The whole game set up for a window run: the game fixture's engine, with the scenes registered and the
// first one loaded as the app starts.
#include "game_fixture.h"
#include "gameplay/Scenes.h"

struct WindowGame {
    struct Fixture : GameFixture {
        void TestBody() override {}
    } game;

    void LoadFirstScene() { content::StartGame(); }
};
