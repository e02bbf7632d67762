// The whole game in a real window under a private X server (Mesa's software renderer).
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Scripts/SceneLoadManager.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

namespace {

// The loading bar's fill colour where the panel draws it: the lower middle of the screen, left of
// the on-screen buttons.
bool ShowsLoadingBar(const engine::render::FrameImage& f) {
    return f.Count(f.width * 15 / 100, f.height / 2, f.width * 75 / 100, f.height, engine::Vec3(0.96f, 0.62f, 0.15f),
                   0.2f) > 100;
}

}  // namespace

TEST(GameWindow, LoadingPanelThenTheCityOnScreen) {
    if (!engine::render::VirtualDisplay::Available()) GTEST_SKIP() << "no Xvfb on this machine";
    engine::render::VirtualDisplay display;
    std::string err;
    if (!display.Start(640, 360, err)) GTEST_SKIP() << err;

    struct Fixture : GameFixture {
        void TestBody() override {}
    } game;
    content::StartGame();

    // A directory of its own: other runs of this suite may share the machine's temporary folder.
    std::string dir = ::testing::TempDir() + "courier_window_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string early = dir + "/courier_0_5s.png", late = dir + "/courier_8s.png";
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
    if (HasFailure()) {
        std::printf("frames kept: %s %s\n", early.c_str(), late.c_str());
    } else {
        unlink(early.c_str());
        unlink(late.c_str());
        rmdir(dir.c_str());
    }
}
