// The whole game in a real window under a private X server (Mesa's software renderer).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/SceneLoadManager.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "game_fixture.h"
#include "window_game.h"
#include "gameplay/Scenes.h"
#include "tests/support/temp_dir.h"

namespace {

// The loading bar's fill colour where the panel draws it: the lower middle of the screen, left of
// the on-screen buttons.
bool ShowsLoadingBar(const engine::render::FrameImage& f) {
    return f.Count(f.width * 15 / 100, f.height / 2, f.width * 75 / 100, f.height, engine::Vec3(0.96f, 0.62f, 0.15f),
                   0.2f) > 100;
}

}  // namespace

TEST(GameWindow, LoadingPanelThenTheCityOnScreen) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    run.LoadFirstScene();
    GameFixture& game = run.game;

    // The HUD covers the left of the frame; the day look is read from the last frame without it.
    struct HideHud : engine::Component {
        void Update() override {
            GameplayUIManager* hud = GameplayUIManager::Instance();
            if (engine::Time::time() < 7.5 || !hud) return;
            if (auto* canvas = hud->GetComponent<engine::Canvas>()) canvas->SetEnabled(false);
        }
    };
    engine::GameObject* hider = engine::GameObject::Create("HideHud");
    hider->AddComponent<HideHud>();
    engine::GameObject::DontDestroyOnLoad(hider);
    const ScopedTempDir dir("courier-window");
    const std::string early = dir.File("courier_0_5s.png"), late = dir.File("courier_8s.png");
    auto report = engine::render::RunWindowedFor(game.eng, 8.5, {{0.5, early}, {8.0, late}});
    ASSERT_EQ(report.exitCode, 0);

    engine::render::FrameImage a, b;
    ASSERT_TRUE(a.Load(early));
    ASSERT_TRUE(b.Load(late));
    EXPECT_TRUE(ShowsLoadingBar(a)) << "the loading panel is up at 0.5 s";
    EXPECT_FALSE(ShowsLoadingBar(b)) << "and gone once the start-up is done";
    ASSERT_NE(SceneLoadManager::Instance(), nullptr);
    EXPECT_FALSE(SceneLoadManager::Instance()->panelShown());
    EXPECT_GT(b.LumaVariance(), 50.0f) << "the gameplay frame shows the city, not a blank sky";

    // The day look from where the courier starts: the sunlit plaza across the road (left) keeps its colour,
    // the pavement in the building's shadow (lower left of the courier) still reads, and hardly anything is
    // blown out to white.
    auto luma = [](engine::Vec3 c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    // The brightest of a few spots on the plaza: a walker crossing one of them is darker than the paving.
    engine::Vec3 plaza(0);
    for (int fx : {3, 6, 9, 12})
        for (int fy : {33, 35, 37}) {
            const engine::Vec3 spot = b.Around(b.width * fx / 100, b.height * fy / 100, 3);
            if (luma(spot) > luma(plaza)) plaza = spot;
        }
    const engine::Vec3 shade = b.Around(b.width * 30 / 100, b.height * 92 / 100, 3);
    EXPECT_LT(std::max({plaza.r, plaza.g, plaza.b}), 0.95f) << "the plaza is blown out";
    EXPECT_GT(luma(plaza), luma(shade) + 0.15f) << "sunlight reads as sunlight";
    EXPECT_GT(luma(shade), 0.4f) << "the street in shadow is murky";
    EXPECT_LT(b.Count(0, 0, b.width, b.height, engine::Vec3(1.0f), 0.04f), b.width * b.height / 100);
    RecordProperty("plazaLuma", std::to_string(luma(plaza)));
    RecordProperty("shadeLuma", std::to_string(luma(shade)));
}
