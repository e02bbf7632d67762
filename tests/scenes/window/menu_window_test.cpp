// The menu in a real window over the night city: the profile tab as the menu opens, the avatar and
// name editor, and the leaderboard; the city at night before the menu opens.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Scripts/SaveSystem.h"
#include "engine/assembly/engine.h"
#include "engine/core/visual.h"
#include "engine/input/input_script.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "window_game.h"

// Plays four scripted clicks through the menu in a real window and takes a picture before the menu
// opens and one of each view after it. The save and the input script are set before the first
// scene loads, then the windowed run plays both the clicks and the shots on the game's clock. Each
// shot lies between two clicks or after the last, so it shows the state left by the click before
// it. The checks count pixels of known colours in fixed boxes, often the same box in two pictures,
// so that a change is proven and not just a colour.
TEST(MenuWindow, TheProfileTheEditorAndTheLeaderboardOverTheNightCity) {
    START_DISPLAY_OR_SKIP(display, 960, 540);

    WindowGame run;
    SaveSystem::SetCurrentWeatherType(1);
    SaveSystem::SetTotalXP(1200);
    engine::InputScriptParse parsed = engine::ParseInputScript(
        "11.0 click HUD/Controls/VehicleSelection\n"
        "12.0 click HUD/Menu/Card/Panels/UserPanel/Profile/EditProfile\n"
        "13.0 click HUD/Menu/Card/Panels/UserPanel/ProfileEditor/Done\n"
        "13.2 click HUD/Menu/Card/Tabs/LeaderBoardTab\n");
    ASSERT_TRUE(parsed.ok());
    // The engine is given only a pointer to this player, so it has to outlive the run, and the
    // pointer is cleared afterwards, before the player goes out of scope ahead of the game.
    engine::InputScriptPlayer script(std::move(parsed.script));
    run.game.eng.input().SetScriptPlayer(&script);
    run.LoadFirstScene();

    const std::string base = ::testing::TempDir() + "/courier_menu_" + std::to_string(::getpid());
    const std::string night = base + "_night.png", profile = base + "_profile.png", editor = base + "_editor.png",
                      board = base + "_leaderboard.png";
    auto report = engine::render::RunWindowedFor(run.game.eng, 14.0,
                                                 {{10.5, night}, {11.5, profile}, {12.5, editor}, {13.8, board}}, 960, 540);
    run.game.eng.input().SetScriptPlayer(nullptr);
    ASSERT_EQ(report.exitCode, 0);
    // All four lines of the script must have run; otherwise a picture could show the wrong view.
    EXPECT_EQ(script.executed(), 4u);
    EXPECT_FALSE(script.failed());
    ASSERT_NE(engine::DirectionalLight::current(), nullptr);
    EXPECT_TRUE(engine::DirectionalLight::current()->lampsLit);

    engine::render::FrameImage n, p, e, b;
    ASSERT_TRUE(n.Load(night));
    ASSERT_TRUE(p.Load(profile));
    ASSERT_TRUE(e.Load(editor));
    ASSERT_TRUE(b.Load(board));
    // At 960 x 540 the menu's card spans x 90 to 870 and y 50 to 490 (half its 1920 x 1080 layout).
    auto brightness = [](const engine::render::FrameImage& f, int x0, int y0, int x1, int y1) {
        float sum = 0;
        int n = 0;
        // Every sixth pixel both ways is enough for a mean: the 960 x 270 half gives 160 x 45 =
        // 7200 samples. The box must not be empty, as the sum is divided by the number of samples.
        for (int y = y0; y < y1; y += 6)
            for (int x = x0; x < x1; x += 6, ++n) {
                const engine::Vec3 c = f.At(x, y);
                sum += (c.x + c.y + c.z) / 3;
            }
        return sum / static_cast<float>(n);
    };
    EXPECT_LT(brightness(n, 0, 0, 960, 270), 0.3f) << "the upper half of the night city is dark";
    const engine::Vec3 orange(0.98f, 0.62f, 0.12f), gold(0.95f, 0.75f, 0.15f), card(0.08f, 0.1f, 0.14f);
    EXPECT_GT(p.Count(105, 118, 235, 172, orange, 0.15f), 3000) << "the profile tab selected";
    EXPECT_GT(p.Count(305, 135, 405, 235, orange, 0.15f), 2500) << "the player's avatar";
    EXPECT_GT(p.Count(92, 52, 868, 488, card, 0.06f), 20000) << "the menu's card";
    // The same box as the selected profile tab, which shows that the orange there comes from the
    // menu and not from the city.
    EXPECT_LT(n.Count(105, 118, 235, 172, orange, 0.15f), 300) << "no menu before it opens";
    EXPECT_GT(e.Count(488, 172, 561, 243, engine::Vec3(0.95f), 0.1f), 800) << "the picked avatar's frame in the grid";
    EXPECT_LT(e.Count(662, 172, 735, 243, engine::Vec3(0.95f), 0.1f), 300) << "the others have none";
    // This box lies 50 pixels below the profile tab's and has the same size, 130 x 54 = 7020
    // pixels, so the same limit of 3000 applies.
    EXPECT_GT(b.Count(105, 168, 235, 222, orange, 0.15f), 3000) << "the leaderboard tab selected";
    EXPECT_LT(b.Count(105, 118, 235, 172, orange, 0.15f), 300) << "the profile tab no longer";
    EXPECT_GT(b.Count(276, 252, 314, 288, gold, 0.2f), 150) << "the first row's gold badge";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) {
        std::printf("frames kept: %s, %s, %s, %s\n", night.c_str(), profile.c_str(), editor.c_str(), board.c_str());
    } else {
        for (const std::string& f : {night, profile, editor, board}) unlink(f.c_str());
    }
}
