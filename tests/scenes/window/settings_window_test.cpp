// The settings popup and the rate-us popup in a real window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/GameplayUIManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SettingsPanel.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/ui/ui_dump.h"
#include "window_game.h"

namespace {

// Opens the settings popup at 10 s; at 11.2 s closes it and opens the rate-us popup, where four stars
// are pressed at 12 s; notes what the UI shows at the shots' times.
class ShowPopups : public engine::Component {
public:
    // An empty string means the dump has not been taken yet; Note relies on that to write each one
    // once.
    std::string atSettings, atRateUs;
    // Each flag latches one step, and the steps run in the order opened, swapped, rated, since
    // each tests the one before it.
    bool opened = false, rated = false, swapped = false;
    void Update() override {
        GameplayUIManager* hud = GameplayUIManager::Instance();
        const double t = engine::Time::time();
        // With no HUD yet, the frame is skipped with nothing noted or latched, so a due step runs
        // on a later frame.
        if (!hud) return;
        // Both notes come before the steps, so a dump shows the UI as earlier frames left it.
        Note(t, 11.0, atSettings);
        Note(t, 12.8, atRateUs);
        if (!opened && t >= 10.0) {
            hud->OpenSettingsPanel();
            opened = true;
        }
        if (opened && !swapped && t >= 11.2) {
            hud->settingsPanel->SettingsPanelCloseBtn();
            hud->ShowRateUsPanel(0);
            swapped = true;
        }
        if (swapped && !rated && t >= 12.0) {
            // The flag takes the click's own result, so a press that fails is tried again on the
            // next frame.
            rated = engine::Engine::Current().ui().ClickPath("HUD/RateUsPanel/Card/Stars/Star4");
        }
    }

private:
    // Frames rarely land exactly on a set time, so the first one at or after it is used and later
    // ones leave the dump alone.
    static void Note(double t, double at, std::string& out) {
        if (out.empty() && t >= at) out = engine::DumpUI(engine::Engine::Current().ui());
    }
};

// The added newline ties the match to the end of a dump line, so text "ON" followed by anything
// more does not count.
bool Shows(const std::string& dump, const std::string& line) { return dump.find(line + "\n") != std::string::npos; }

}  // namespace

TEST(SettingsWindow, TheSettingsPopupThenTheRateUsPopupWithFourStars) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    // Saved before the first scene loads, so code that reads the step during loading already finds
    // 13.
    SaveSystem::SetCurrentTutorialStep(13);
    run.LoadFirstScene();
    engine::GameObject* helper = engine::GameObject::Create("ShowPopups");
    // The helper has to outlive scene changes: its steps run past 10 s, and show is read after the
    // run.
    engine::GameObject::DontDestroyOnLoad(helper);
    auto* show = helper->AddComponent<ShowPopups>();

    const std::string base = ::testing::TempDir() + "/courier_popups_" + std::to_string(::getpid());
    const std::string settings = base + "_settings.png", rateUs = base + "_rate_us.png";
    // The shot times equal the Note times, so each picture and its dump describe the same popup;
    // the run goes on 0.2 s past the last shot.
    auto report = engine::render::RunWindowedFor(run.game.eng, 13.0, {{11.0, settings}, {12.8, rateUs}});
    ASSERT_EQ(report.exitCode, 0);
    ASSERT_TRUE(show->rated) << "the fourth star was pressed";

    EXPECT_TRUE(Shows(show->atSettings, "HUD/SettingsPanel/Card/Title/Text text \"Settings\"")) << show->atSettings;
    EXPECT_TRUE(Shows(show->atSettings, "HUD/SettingsPanel/Card/Page/Vibration/Toggle/On/Text text \"ON\""));
    EXPECT_TRUE(Shows(show->atRateUs, "HUD/RateUsPanel/Card/Thanks/Text text \"Thank you for rating us!\""))
        << show->atRateUs;

    // At 640 x 360 the popups are a third of their 1920 x 1080 layout, in the middle.
    const engine::Vec3 orange(0.98f, 0.62f, 0.12f), green(0, 0.75f, 0.3f), gold(1, 0.8f, 0.15f);
    engine::render::FrameImage a, b;
    ASSERT_TRUE(a.Load(settings));
    ASSERT_TRUE(b.Load(rateUs));
    EXPECT_GT(a.Count(220, 70, 420, 97, orange, 0.15f), 30) << "the title";
    // Boxes are left, top, right, bottom in window pixels; times three gives the layout, so x 402
    // to 452 here is 1206 to 1356 there.
    EXPECT_GT(a.Count(402, 108, 452, 198, green, 0.15f), 300) << "three switches, all on";
    EXPECT_GT(a.Count(240, 110, 400, 165, orange, 0.15f), 100) << "the levels' bars";
    EXPECT_GT(b.Count(205, 165, 390, 202, gold, 0.15f), 2000) << "four filled stars";
    // This box starts at x 398, past the previous one's edge at 390, so gold from the fourth star
    // is not counted here.
    EXPECT_LT(b.Count(398, 168, 429, 199, gold, 0.15f), 30) << "the fifth stays empty";
    // The same box as the four stars, on the other picture, shows that the gold comes from the
    // rate-us popup.
    EXPECT_LT(a.Count(205, 165, 390, 202, gold, 0.15f), 30) << "no stars on the settings";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) {
        std::printf("frames kept: %s, %s\n", settings.c_str(), rateUs.c_str());
    } else {
        unlink(settings.c_str());
        unlink(rateUs.c_str());
    }
}
