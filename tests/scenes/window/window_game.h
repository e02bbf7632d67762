#pragma once
// The whole game set up for a window run: the game fixture's world, input, silent audio and the UI with
// its input bridge, in the order the app makes them.
#include <optional>

#include "engine/audio/audio_system.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

struct WindowGame {
    struct Fixture : GameFixture {
        void TestBody() override {}
    } game;
    engine::InputSystem input;
    engine::AudioSystem audio{engine::AudioSystem::Output::Silent};
    std::optional<engine::UISystem> ui;
    std::optional<engine::UIInputBridge> bridge;

    WindowGame() {
        game.rt.AddSystem(&input);
        game.rt.AddSystem(&audio);
        ui.emplace();
        bridge.emplace(*ui, input);
    }
    // Registers the scenes and loads the first, as the app starts.
    void LoadFirstScene() {
        content::RegisterScenes();
        engine::SceneManager::LoadScene(0);
    }
};
