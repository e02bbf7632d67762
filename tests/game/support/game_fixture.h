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
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AppOpenAdCaller.h"
#include "Scripts/Services/AppServicesManager.h"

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
        PrepareRun(QuietServices());
    }
    // What a new launch of the game starts from in this process: the game's static state back to its
    // start and the services as given (tests that restart the game call it before each engine).
    static void PrepareRun(engine::services::Settings services) {
        MyCustomLogs::showLogs = true;
        GameplayManager::ClearStepRunners();
        engine::services::Services::Install(std::move(services));
        AdsCaller::ResetRemoteSettings();
        AppServicesManager::ClearDefaults();
        AppOpenAdCaller::clockOffset = {};
        engine::platform::ResetPause();
    }
    // Services that stay out of the way of tests about something else: online, memory OK, no
    // consent to ask, answers on the next frame and no ad ever filled (so nothing pauses the game).
    static engine::services::Settings QuietServices() {
        engine::services::Settings s;
        s.network = "online";
        s.memory = "ok";
        s.consentRegion = "other";
        s.analyticsSeconds = 0;
        s.adInitSeconds = 0;
        s.adLoadSeconds = 0;
        s.adFill = 0;
        s.attributionAppKey = "0123456789abcdef";
        return s;
    }
    ~GameFixture() override {
        engine::Log::SetEnabled(true);
        engine::platform::ResetPause();
        engine::Clock::OverrideToday(std::nullopt);
        engine::Random::Inject(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kDt);
    }
    void Seconds(float s) { rt.Advance(s, kDt); }
    // Frames until a routine has ended, at most maxSeconds of game time; false if it has not.
    bool UntilDone(const engine::RoutineHandle& routine, float maxSeconds = 1.0f) {
        rt.AdvanceUntil([&] { return routine.done(); }, maxSeconds, kDt);
        return routine.done();
    }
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
