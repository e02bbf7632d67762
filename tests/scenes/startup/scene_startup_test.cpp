// The game from its first scene on a fresh store, on the virtual clock.
#include <fstream>
#include <string>
#include <vector>

#include "Scripts/GameplayManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/SoundManager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/visual.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "tests/support/temp_dir.h"

namespace {

// Samples the start-up frame by frame while Run plays it, and keeps what it saw in the fields for
// the tests to check afterwards. Audio being paused serves as the sign that the scene load is
// under way.
struct FromConsent : GameFixture {
    struct Report {
        std::string step, percent;
        double at;
    };
    std::vector<Report> reports;
    std::vector<std::string> splashTexts;
    // Game times in seconds, with -1 for something that hasn't happened. The first two keep their
    // first occurrence, while resumedAt keeps the latest.
    double loadStartedAt = -1, hiddenAt = -1, resumedAt = -1;
    bool sawPausedAt75 = false;

    // Plays from the first scene for the given game time. Anything a test wants saved beforehand,
    // such as the weather or the tutorial step, must be written before this call.
    void Run(float seconds) {
        content::StartGame();
        const double end = engine::Time::time() + seconds;
        // Local to Run, so the reports are collected only while Run is stepping.
        engine::Subscription hooked;
        bool wasPaused = false;
        while (engine::Time::time() < end) {
            rt.Step(kDt);
            SceneLoadManager* panel = SceneLoadManager::Instance();
            // The first frames may pass before the panel exists; there is nothing to sample in
            // them.
            if (!panel) continue;
            // Subscribes once, on the first frame with a panel. Without the check each frame would
            // add a handler and every step would be reported many times.
            if (!hooked.active())
                hooked = panel->onAssetReported.Add([this](const std::string& step, const std::string& percent) {
                    reports.push_back({step, percent, engine::Time::time()});
                });
            const std::string scene = engine::SceneManager::GetActiveScene()->name();
            // A text is stored only when it differs from the last one, so frames showing 0%, 0%,
            // 1% leave two entries.
            if (scene == "Splash" && panel->progressText && !panel->progressText->text().empty() &&
                (splashTexts.empty() || splashTexts.back() != panel->progressText->text()))
                splashTexts.push_back(panel->progressText->text());
            const bool paused = engine::AudioListener::pause();
            // Only the change from playing to paused counts, and only the first one.
            if (paused && !wasPaused && loadStartedAt < 0) loadStartedAt = engine::Time::time();
            // Fill and text must agree within the same frame. The exact comparison works because
            // 0.75 has an exact float form.
            if (paused && panel->fill() == 0.75f && panel->progressText->text() == "Loading... 75%")
                sawPausedAt75 = true;
            if (!paused && wasPaused) resumedAt = engine::Time::time();
            wasPaused = paused;
            // Waiting for all nine reports keeps a panel that is hidden earlier from being taken
            // for the end of the loading.
            if (hiddenAt < 0 && reports.size() == 9 && !panel->panelShown()) hiddenAt = engine::Time::time();
        }
    }
};

}  // namespace

TEST_F(FromConsent, SplashLoadStartUpAndTheLoadingPanel) {
    // Leaves room for the 3 s splash, the scene load, the nine start-up steps and the second or
    // more that the full panel stays.
    Run(12.0f);
    ASSERT_NE(SceneLoadManager::Instance(), nullptr) << "the panel comes up in the first scene";
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "MainMenu");

    // Splash: 0 to 50 % over 3 s in the plain form.
    ASSERT_FALSE(splashTexts.empty());
    EXPECT_EQ(splashTexts.front(), "Loading... 0%");
    EXPECT_NE(std::find(splashTexts.begin(), splashTexts.end(), "Loading... 50%"), splashTexts.end());
    int lastPercent = -1;
    for (const std::string& t : splashTexts) {
        // "Loading... " is 11 characters long, so the rest of "Loading... 50%" is "50%", and stoi
        // stops at the percent sign.
        const int p = std::stoi(t.substr(11));
        EXPECT_GE(p, lastPercent) << t;
        // The splash scene is still active while the load runs, so its texts may go beyond 50 and
        // up to 75.
        EXPECT_LE(p, 75) << t;
        lastPercent = p;
    }
    EXPECT_NEAR(loadStartedAt, 3.0, 0.1) << "the scene load starts when the splash fill ends";
    EXPECT_TRUE(sawPausedAt75) << "the load reaches 75 % with audio paused";

    const char* steps[] = {
        "InventoryManager",        "TrafficComponent",      "NPCManager",
        "EnterExitVehicleManager", "VehicleManager",        "GameplayUIManager",
        "OrderManagementSystem",   "MyCharacterController", "Everything Is Loaded Successfully"};
    // The nine steps share the last 25 % equally, with fractions cut off: step 1 is 75 + 25/9 =
    // 77.8, shown as 77, and step 5 is 88.9, shown as 88.
    const char* percents[] = {"77", "80", "83", "86", "88", "91", "94", "97", "100"};
    // An ASSERT because the loop and the checks after it index up to reports[8].
    ASSERT_EQ(reports.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(reports[i].step, std::string("Loading: ") + steps[i]) << i;
        EXPECT_EQ(reports[i].percent, std::string("Loading... ") + percents[i] + "%") << i;
        // Strictly later times mean that no two steps finish in the same frame, so the panel can
        // show each one.
        if (i > 0) {
            EXPECT_GT(reports[i].at, reports[i - 1].at);
        }
    }
    ASSERT_GT(hiddenAt, 0) << "the panel hides";
    // The full bar stays for at least a second, and the audio comes back no sooner. Had the audio
    // not resumed, resumedAt would still be -1 and the next check would fail.
    EXPECT_GE(hiddenAt - reports[8].at, 1.0);
    EXPECT_GE(resumedAt - reports[8].at, 1.0);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_FLOAT_EQ(SceneLoadManager::Instance()->fill(), 1.0f);

    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(engine::Prefs::GetInt("TotalLogIn", -1), 1);
    EXPECT_EQ(engine::Prefs::GetString("LastLogInDate", ""), today.ToString());
    ASSERT_NE(GameplayManager::Instance(), nullptr);
    EXPECT_TRUE(GameplayManager::Instance()->IsInitialize());
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->gameplayBGSFX->isPlaying());
    EXPECT_TRUE(sound->gameplayBGSFX->loop);
    EXPECT_TRUE(sound->gameplayBGSFX->audible()) << "heard once the listener resumed";
    // A fresh save is at tutorial step 0: the loop waits, and the tutorial shows its first step.
    EXPECT_TRUE(log.Contains("OrderSystemManager=> WaitForNewOrder()"));
    EXPECT_FALSE(log.Contains("TutorialHandler is missing"));
    // Exactly one line shows that the step is entered once and not again on later frames.
    EXPECT_EQ(log.Count("currentTutorialStepType == Swipe"), 1);
}

TEST_F(FromConsent, SecondStartOnTheSameDayCountsNothingMore) {
    Run(9.0f);
    EXPECT_EQ(SaveSystem::TotalLogIn(), 1);
    // Loading the gameplay scene again (a reload through the panel) starts it up again.
    engine::RunTask(SceneLoadManager::Instance()->LoadSceneWithParameter("MainMenu"));
    // The reload runs as a task, so the clock has to move on for the scene to load and start up.
    Seconds(4.0f);
    EXPECT_TRUE(GameplayManager::Instance()->IsInitialize());
    // The start-up ran a second time on the same date, which must not count as another login.
    EXPECT_EQ(SaveSystem::TotalLogIn(), 1);
    EXPECT_NE(OrderManagementSystem::Instance(), nullptr) << "the new scene's managers took their slots";
}

TEST_F(FromConsent, LogFileCarriesTheOrderLoopLinesWithTheirGameTimes) {
    engine::Prefs::SetInt("CurrentTutorialStep", 13);
    const ScopedTempDir tmp("courier-startup");
    const std::string path = tmp.File("game.log");
    // Opened before Run so that the wait logged during the set-up is in the file too.
    ASSERT_TRUE(engine::Log::OpenFile(path));
    Run(40.0f);
    engine::Log::OpenFile("");
    std::ifstream in(path);
    std::vector<std::pair<double, std::string>> waits;
    // Each log line begins with its game time, which stod reads up to the first character that
    // doesn't belong to a number.
    for (std::string line; std::getline(in, line);)
        if (line.find("OrderSystemManager=> WaitForNewOrder()") != std::string::npos)
            waits.emplace_back(std::stod(line), line);
    // Set-up, then each offer that nobody answers times out 15 s later and waits again.
    ASSERT_EQ(waits.size(), 3u);
    // The first wait is logged at the order system's set-up; the later steps of the start-up
    // (the courier taking control among them) come before its 5 s wait begins.
    EXPECT_NEAR(waits[1].first - waits[0].first, 15.0, 0.2);
    // Tighter than the gap before it, because no start-up steps fall between these two waits.
    EXPECT_NEAR(waits[2].first - waits[1].first, 15.0, 0.1);
    EXPECT_FALSE(log.Contains("GameplayManager => StartUp() NPCManager is missing"));
    EXPECT_FALSE(log.Contains("TutorialHandler is missing"));
}

// The saved weather choice (Day 0, Night 1) picks the city's look when the gameplay scene starts.
TEST_F(FromConsent, SavedDayWeatherGivesTheDayLook) {
    engine::Prefs::SetInt("CurrentWeatherType", 0);
    // The splash alone takes 3 s, so 4 s reaches the gameplay scene, whose light is the one
    // checked.
    Run(4.0f);
    ASSERT_NE(engine::DirectionalLight::current(), nullptr);
    EXPECT_FALSE(engine::DirectionalLight::current()->lampsLit);
}

TEST_F(FromConsent, SavedNightWeatherGivesTheNightLook) {
    // The counterpart of the day test: only the saved value differs, so the lamps must come from
    // it.
    engine::Prefs::SetInt("CurrentWeatherType", 1);
    Run(4.0f);
    ASSERT_NE(engine::DirectionalLight::current(), nullptr);
    EXPECT_TRUE(engine::DirectionalLight::current()->lampsLit);
}
