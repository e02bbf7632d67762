// The HUD through a whole game from its first scene, driven only by scripted input and read from what
// the UI shows.
#include <memory>
#include <string>
#include <string_view>

#include "Scripts/SaveSystem.h"
#include "engine/input/input_script.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

namespace {

struct HudScene : GameFixture {
    std::unique_ptr<engine::InputScriptPlayer> script;

    ~HudScene() override { eng.input().SetScriptPlayer(nullptr); }
    void Play(std::string_view text) {
        engine::InputScriptParse parsed = engine::ParseInputScript(text);
        ASSERT_TRUE(parsed.ok()) << parsed.error->ToString();
        script = std::make_unique<engine::InputScriptPlayer>(std::move(parsed.script));
        eng.input().SetScriptPlayer(script.get());
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool Shows(std::string_view line) { return Screen().find(std::string(line) + "\n") != std::string::npos; }
    // Runs until the UI shows the line; the game time then, or -1 when it never did.
    double Until(std::string_view line, float seconds) {
        rt.AdvanceUntil([&] { return Shows(line); }, seconds, kDt);
        return Shows(line) ? engine::Time::time() : -1;
    }
};

TEST_F(HudScene, OnFootThePhoneAsksForTheVehicleWhileTheOfferRunsOut) {
    SaveSystem::SetCurrentTutorialStep(13);
    SaveSystem::SetTotalCash(7);
    SaveSystem::SetTotalXP(30);
    // Two presses of the phone half a second apart while the first offer stands.
    Play("10.0 click HUD/Controls/CheckNewOrder\n"
         "10.5 click HUD/Controls/CheckNewOrder\n");
    content::StartGame();

    const double waiting = Until("HUD/Direction/DirectionText text \"Waiting For New Order\"", 15);
    ASSERT_GT(waiting, 0);
    EXPECT_TRUE(Shows("HUD/Header/Cash/CashText text \"$07\""));
    EXPECT_TRUE(Shows("HUD/Header/XP/Value/XPText text \"30\""));
    EXPECT_EQ(Screen().find("NewOrderTimerText"), std::string::npos) << "no badge while waiting";

    const double offered = Until("HUD/Direction/DirectionText text \"Accept Order\"", 10);
    ASSERT_GT(offered, waiting);
    EXPECT_NEAR(offered - waiting, 5.0, 0.1) << "five seconds of waiting";
    Frames(1);
    EXPECT_TRUE(Shows("HUD/Controls/NewOrderBadge/Badge/NewOrderTimerText text \"00:10\""));
    Seconds(1.0f);
    EXPECT_TRUE(Shows("HUD/Controls/NewOrderBadge/Badge/NewOrderTimerText text \"00:09\""));

    // The phone on foot: a prompt, once; the offer stays on the badge.
    ASSERT_GT(Until("HUD/Prompt/PromptText text \"To See New Orders Sit In The Vehicle\"", 3), 0);
    Seconds(1.0f);
    EXPECT_TRUE(Shows("HUD/Prompt/PromptText text \"To See New Orders Sit In The Vehicle\""));
    EXPECT_EQ(script->executed(), 2u);
    EXPECT_FALSE(script->failed());
    Seconds(1.2f);
    EXPECT_EQ(Screen().find("HUD/Prompt/"), std::string::npos) << "gone 2 s after the first press";
    EXPECT_NE(Screen().find("NewOrderTimerText"), std::string::npos);

    // Nobody accepts: the offer runs out and the loop waits again.
    const double again = Until("HUD/Direction/DirectionText text \"Waiting For New Order\"", 10);
    ASSERT_GT(again, 0);
    EXPECT_NEAR(again - offered, 10.0, 0.1);
    Seconds(0.5f);
    EXPECT_EQ(Screen().find("NewOrderTimerText"), std::string::npos) << "the badge closed";
    EXPECT_EQ(Screen().find("HUD/OrderTimer/"), std::string::npos) << "no order ran";
}

}  // namespace
