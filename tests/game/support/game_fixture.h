#pragma once
// A fresh headless game world per test: the game's engine (every system the app runs, an in-memory store)
// on the manual clock, a fixed date, seeded random.
#include <gtest/gtest.h>

#include "Scripts/GameplayManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SceneLoadManager.h"
#include "engine/assembly/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

struct GameFixture : ::testing::Test {
    static constexpr float kDt = 1.0f / 60.0f;
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::LogCapture log;
    engine::Date today{2026, 12, 26};

    GameFixture() {
        engine::Clock::OverrideToday(today);
        engine::Random::Seed(1234);
        engine::Log::SetConsole(false);
        MyCustomLogs::showLogs = true;
        GameplayManager::ClearStepRunners();
    }
    ~GameFixture() override {
        engine::Clock::OverrideToday(std::nullopt);
        engine::Random::Inject(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kDt);
    }
    void Seconds(float s) { rt.Advance(s, kDt); }
    int CountLines(std::string_view text) const { return log.Count(text); }
    // A loading panel with its fill, percentage and step texts, as the first scene builds it.
    static SceneLoadManager* MakeLoadingPanel() {
        auto* root = engine::GameObject::Create("SceneLoadManager");
        auto* p = engine::GameObject::Create("Panel", root->transform());
        auto* panel = root->AddComponent<SceneLoadManager>();
        panel->panelObj = p;
        panel->fillImage = engine::GameObject::Create("Fill", p->transform())->AddComponent<engine::Image>();
        panel->progressText = engine::GameObject::Create("Percent", p->transform())->AddComponent<engine::Text>();
        panel->loadingGameAssetsText =
            engine::GameObject::Create("Step", p->transform())->AddComponent<engine::Text>();
        return panel;
    }
};
