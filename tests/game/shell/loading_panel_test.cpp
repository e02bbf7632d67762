/*
 * Exercises the loading panel by advancing game frames and watching its bar fill, percent text,
 * audio pause and active scene. The fixture registers a fixed list of scenes, creates the panel
 * and records each asset report as one string. A test starts one of the panel's tasks and then
 * steps frames, because the tasks progress over game time. Two paths are covered: a scene load
 * that moves the bar up to 75 % with audio paused, and a staged run that takes it to 100 %,
 * resumes audio and hides the panel.
 */
#include <string>
#include <vector>

#include "Scripts/SceneLoadManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/tween.h"
#include "game_fixture.h"

using engine::GameObject;

namespace {

struct PanelTest : GameFixture {
    SceneLoadManager* panel = nullptr;
    std::vector<std::string> reports;
    engine::Subscription reported;
    PanelTest() {
        // Registration order sets the build index, from Consent at 0 to Scenes/Extra.scene at 5.
        // The second "mainmenu" at 4 differs from index 2 only in case, and the last entry carries
        // a folder and an extension, so the name lookup has both to deal with. The empty callbacks
        // leave the scenes without content.
        for (const char* name :
             {"Consent", "Splash", "MainMenu", "GamePlay", "mainmenu", "Scenes/Extra.scene"})
            engine::SceneManager::Register(name, [] {});
        panel = MakeLoadingPanel();
        reported = panel->onAssetReported.Add([this](const std::string& step, const std::string& percent) {
            reports.push_back(step + " | " + percent);
        });
    }
    // Reports n steps two frames apart, as the start-up does; returns the game time of the last report.
    double RunStaged(int total, int reportsToSend) {
        // The total has to be announced before the first report, since each report's share of the
        // bar depends on it.
        engine::RunTask(panel->CreateLoadGameAssets(total));
        Frames(1);
        double last = 0;
        for (int i = 0; i < reportsToSend; ++i) {
            engine::RunTask(panel->CurrentAssetsLoaded("Step" + std::to_string(i + 1)));
            // Read before the two trailing frames, so a delay measured from this value starts at
            // the report itself.
            last = engine::Time::time();
            Frames(2);
        }
        return last;
    }
    // Steps one frame at a time until the panel hides, so the result is exact to one frame. A
    // timeout gives -1, which callers tell apart by testing for a value above 0.
    double HiddenAt(double maxSeconds) {
        const double end = engine::Time::time() + maxSeconds;
        while (panel->panelShown() && engine::Time::time() < end) Frames(1);
        return panel->panelShown() ? -1.0 : engine::Time::time();
    }
};

}  // namespace

// The fill is cut down to a whole percent, not rounded: 0.779 gives 77. The two forms differ only
// below ten percent, where D2 pads to two digits: 0.05 gives 05 against 5.
TEST(PanelText, PercentForms) {
    struct Case {
        float fill;
        const char* d2;
        const char* plain;
    };
    const Case cases[] = {
        {0.0f, "Loading... 00%", "Loading... 0%"},   {0.05f, "Loading... 05%", "Loading... 5%"},
        {0.5f, "Loading... 50%", "Loading... 50%"},  {0.779f, "Loading... 77%", "Loading... 77%"},
        {0.75f, "Loading... 75%", "Loading... 75%"}, {1.0f, "Loading... 100%", "Loading... 100%"}};
    for (const Case& c : cases) {
        EXPECT_EQ(SceneLoadManager::PercentD2(c.fill), c.d2) << c.fill;
        EXPECT_EQ(SceneLoadManager::PercentPlain(c.fill), c.plain) << c.fill;
    }
}

TEST_F(PanelTest, SceneNamesMatchIgnoringCaseFirstWins) {
    struct Case {
        const char* name;
        int index;
    };
    // A registered path matches by its bare file name: "extra" finds index 5, while "Extra.scene"
    // and "Scenes/Extra" find nothing. Unknown and empty names give -1.
    const Case cases[] = {{"Consent", 0},      {"splash", 1},       {"mainmenu", 2}, {"MAINMENU", 2},
                          {"GamePlay", 3},     {"Nope", -1},        {"", -1},        {"extra", 5},
                          {"Extra.scene", -1}, {"Scenes/Extra", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SceneLoadManager::GetBuildIndexBySceneName(c.name), c.index) << c.name;
}

TEST_F(PanelTest, StagedRunFrom75ReachesEachStepAndHidesAfterTheLast) {
    Frames(1);
    // Paused beforehand, so that the final check proves the staged run itself resumes audio.
    engine::AudioListener::SetPause(true);
    panel->fillImage->SetFillAmount(0.75f);
    const double last = RunStaged(9, 9);
    // The remaining 25 % is split over nine steps of about 2.78 and then cut down: 75 + 2.78 =
    // 77.78 shows 77, and the fifth step, 88.89, shows 88. The last step must land on exactly 100.
    const std::vector<int> expected = {77, 80, 83, 86, 88, 91, 94, 97, 100};
    ASSERT_EQ(reports.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(reports[i], "Loading: Step" + std::to_string(i + 1) + " | Loading... " +
                                  std::to_string(expected[i]) + "%");
    EXPECT_TRUE(panel->panelShown());
    EXPECT_TRUE(engine::AudioListener::pause());
    const double hidden = HiddenAt(3.0);
    ASSERT_GT(hidden, 0) << "the panel hides";
    // The finished bar stays visible for at least one second of game time after the last report.
    EXPECT_GE(hidden - last, 1.0);
    EXPECT_FLOAT_EQ(panel->fill(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
}

TEST_F(PanelTest, StagedRunFromFullStaysFullAndStillHides) {
    Frames(1);
    panel->fillImage->SetFillAmount(1.0f);
    RunStaged(3, 3);
    EXPECT_EQ(reports.back(), "Loading: Step3 | Loading... 100%");
    EXPECT_GT(HiddenAt(3.0), 0);
    EXPECT_FLOAT_EQ(panel->fill(), 1.0f);
}

TEST_F(PanelTest, StagedRunWithoutStepsOrWithExtraReportsStaysInRange) {
    Frames(1);
    panel->fillImage->SetFillAmount(0.75f);
    // With a total of zero, the single report takes the bar straight to full.
    RunStaged(0, 1);
    EXPECT_EQ(reports.back(), "Loading: Step1 | Loading... 100%") << "no division by zero";
    EXPECT_GT(HiddenAt(3.0), 0);
    reports.clear();
    // The bar is already full from the first run, and two reports arrive for a total of one.
    RunStaged(1, 2);
    EXPECT_EQ(reports.back(), "Loading: Step2 | Loading... 100%") << "a report past the total is capped";
}

TEST_F(PanelTest, SceneLoadPausesAudioKillsTweensAndHoldsAt75) {
    Frames(1);
    panel->fillImage->SetFillAmount(0.5f);
    auto* other = GameObject::Create("Other");
    // Keeps the tween's owner alive across the scene change, so the later checks on it do not
    // depend on the old scene being unloaded.
    GameObject::DontDestroyOnLoad(other);
    float animated = 0;
    engine::Tweens::Float(other, 0, 1, 10, [&](float v) { animated = v; });
    Frames(2);
    const float before = animated;
    engine::RunTask(panel->LoadSceneWithParameter("mainmenu"));
    EXPECT_TRUE(engine::AudioListener::pause());
    EXPECT_FALSE(engine::Tweens::IsTweening(other)) << "every running tween is killed";
    std::vector<float> fills;
    for (int i = 0; i < 40; ++i) {
        fills.push_back(panel->fill());
        Frames(1);
    }
    EXPECT_FLOAT_EQ(animated, before);
    EXPECT_FLOAT_EQ(fills.front(), 0.5f);
    // The bar may pause but must not move backwards, even while the scene is being switched.
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
    EXPECT_FLOAT_EQ(panel->fill(), 0.75f);
    EXPECT_EQ(panel->progressText->text(), "Loading... 75%");
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenu");
    EXPECT_TRUE(panel->panelShown());
    EXPECT_TRUE(engine::AudioListener::pause()) << "only the staged run resumes audio";
}

TEST_F(PanelTest, UnknownSceneNameLoadsNothingAndKeepsAudio) {
    Frames(1);
    // The failed lookup passes -1 on to the index loader, which has to reject it before pausing
    // audio; otherwise the game would stay silent with no load to follow.
    engine::RunTask(panel->LoadSceneWithParameter("Nope"));
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_TRUE(log.Contains("SceneLoadManager => LoadSceneWithIndexCoroutine() no scene at build index -1"));
    Frames(5);
}

TEST_F(PanelTest, SecondPanelDestroysItself) {
    Frames(1);
    auto* second = GameObject::Create("SecondPanel");
    second->AddComponent<SceneLoadManager>();
    Frames(1);
    EXPECT_EQ(SceneLoadManager::Instance(), panel);
    EXPECT_EQ(GameObject::Find("SecondPanel"), nullptr);
}

TEST_F(PanelTest, LoadByEnumWaitsWholeSeconds) {
    Frames(1);
    engine::RunTask(panel->LoadSceneWithEnum(SceneType::GamePlay, 1.7f));
    // The two checks fall at 0.95 s and 1.15 s, either side of one second. A wait of the full 1.7
    // s would fail the second.
    Seconds(0.95f);
    EXPECT_FALSE(engine::AudioListener::pause()) << "still waiting";
    Seconds(0.2f);
    EXPECT_TRUE(engine::AudioListener::pause()) << "the load began after 1 s, the fraction dropped";
    Seconds(1.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "GamePlay");
}

TEST_F(PanelTest, TimedFillWithoutABarStillCompletes) {
    Frames(1);
    // Without the image there is nothing to draw, but the timer must still run its full second and
    // call back, here between 0.9 s and 1.1 s.
    panel->fillImage.reset();
    bool completed = false;
    engine::RunTask(panel->SetFakeLoadingPanel(0, 0.5f, 1.0f, [&] { completed = true; }));
    Seconds(0.9f);
    EXPECT_FALSE(completed);
    Seconds(0.2f);
    EXPECT_TRUE(completed) << "the splash must still move on";
    EXPECT_TRUE(log.Contains("SceneLoadManager => SetFakeLoadingPanel() fillImage is missing"));
}

TEST_F(PanelTest, SceneLoadMapsProgressFromTheStartFillAndHolds300msAt75) {
    Frames(1);
    panel->fillImage->SetFillAmount(0.5f);
    engine::RunTask(panel->LoadSceneWithParameter("GamePlay"));
    double at75 = -1, activeAt = -1;
    int moving = 0;
    // The fill is sampled before each frame and the active scene after it, so the hold is measured
    // from the first frame seen at 75 %. The loop gives up after 60 frames, leaving -1 for the
    // assertions below to catch.
    for (int i = 0; i < 60 && activeAt < 0; ++i) {
        const float f = panel->fill();
        if (f < 0.75f) {
            ++moving;
            EXPECT_GE(f, 0.5f) << "the bar moves on from where it stood";
            EXPECT_EQ(panel->progressText->text(), SceneLoadManager::PercentD2(f));
        } else if (at75 < 0) {
            EXPECT_FLOAT_EQ(f, 0.75f);
            at75 = engine::Time::time();
        }
        Frames(1);
        if (engine::SceneManager::GetActiveScene()->name() == "GamePlay") activeAt = engine::Time::time();
    }
    EXPECT_GE(moving, 2) << "the load takes a few frames";
    ASSERT_GT(at75, 0);
    ASSERT_GT(activeAt, 0);
    EXPECT_GE(activeAt - at75, 0.3 - 1e-6) << "activation waits 300 ms at 75 %";
    // Both times are read once per frame, so the upper bound allows three frames of slack.
    EXPECT_LE(activeAt - at75, 0.3 + 3 * kDt);
}
