/*
 * Runs the start-up of the gameplay scene and checks its order: nine progress reports, then music,
 * then the initialised flag, and only after that the order loop. Loading reports and order events
 * go into one shared trace, so their relative order can be compared directly. The panel is made
 * before the scene so that no report is missed. Further tests cover the daily login count, which
 * must be saved together with its date, and the spacing of the delivery areas.
 */
#include <climits>
#include <string>
#include <vector>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/SoundManager.h"
#include "Scripts/TutorialHandler.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "batch_recorder.h"
#include "game_fixture.h"
#include "gameplay/DeliveryAreas.h"
#include "gameplay/Scenes.h"
#include "npc/Pedestrians.h"

using engine::GameObject;

namespace {

// The gameplay scene as content builds it, entered with the panel at 75 % and audio paused.
struct StartUp : GameFixture {
    SceneLoadManager* panel = nullptr;
    std::vector<std::string> trace;
    // Kept for the whole test so the listeners stay attached. Being declared after trace, it is
    // destroyed first, so no listener outlives the list it writes to.
    std::vector<engine::Subscription> subs;

    void MakePanel() {
        panel = MakeLoadingPanel();
        // Start-up fills the bar from this point, so the expected percentages depend on 0.75.
        panel->fillImage->SetFillAmount(0.75f);
        subs.push_back(panel->onAssetReported.Add([this](const std::string& step, const std::string& percent) {
            trace.push_back(step + " " + percent);
        }));
        // Paused on purpose, so that finding it unpaused at the end shows that start-up released
        // it.
        engine::AudioListener::SetPause(true);
    }
    // The order system exists only once the scene is built, so its listener is attached
    // afterwards. It notes the initialised flag at the moment the event is raised, not when the
    // trace is read.
    void Build() {
        content::BuildGameplayScene();
        subs.push_back(OrderManagementSystem::Instance()->onWaitForNewOrder.Add([this] {
            trace.push_back(std::string("wait initialised=") +
                            (GameplayManager::Instance()->IsInitialize() ? "yes" : "no"));
        }));
    }
    // Steps frames until the flag is set or the limit of 10 runs out. The manager's Instance is
    // tested first because it may not exist yet. A failed ASSERT here returns from this helper
    // only; the calling test carries on.
    void RunUntilInitialised() {
        rt.AdvanceUntil(
            [] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); }, 10,
            kDt);
        ASSERT_TRUE(GameplayManager::Instance()->IsInitialize());
    }
};

const char* const kReports[] = {
    "InventoryManager",        "TrafficComponent",      "NPCManager",
    "EnterExitVehicleManager", "VehicleManager",        "GameplayUIManager",
    "OrderManagementSystem",   "MyCharacterController", "Everything Is Loaded Successfully"};
// The remaining 25 % is shared over nine steps and cut to whole numbers: step 1 is 75 + 25/9 =
// 77.8, shown as 77; step 5 is 88.9, shown as 88; step 9 reaches 100.
const char* const kPercents[] = {"77", "80", "83", "86", "88", "91", "94", "97", "100"};

}  // namespace

TEST_F(StartUp, NineReportsInOrderThenMusicThenInitialised) {
    // At step 13 the tutorial counts as complete, so its set-up is left out of start-up.
    SaveSystem::SetCurrentTutorialStep(13);
    MakePanel();
    Build();
    RunUntilInitialised();
    ASSERT_GE(trace.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(trace[i], std::string("Loading: ") + kReports[i] + " Loading... " + kPercents[i] + "%")
            << i;
    // Each later manager's step is named in one error line and still reported.
    for (const char* present : {"InventoryManager", "NPCManager", "TrafficComponent", "EnterExitVehicleManager",
                                "VehicleManager", "GameplayUIManager"})
        EXPECT_FALSE(log.Contains(std::string(present) + " is missing")) << present;
    ASSERT_NE(GameplayUIManager::Instance(), nullptr);
    EXPECT_EQ(GameplayUIManager::Instance()->headerCashTxt->text(), "$00");
    EXPECT_FALSE(log.Contains("MyCharacterController is missing")) << "the courier is in the scene";
    ASSERT_NE(MyCharacterController::Instance(), nullptr);
    EXPECT_TRUE(MyCharacterController::Instance()->isPlayerActive) << "its Initialize took control on foot";
    EXPECT_FALSE(log.Contains("TutorialHandler is missing")) << "the tutorial is complete";
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    // A sound begins on the frame after it is asked for, so the music needs a moment before it can
    // be seen playing.
    Frames(2);
    EXPECT_TRUE(sound->gameplayBGSFX->isPlaying());
    EXPECT_TRUE(sound->gameplayBGSFX->loop);
    ASSERT_NE(sound->gameplayBGSFX->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(sound->gameplayBGSFX->outputAudioMixerGroup->name(), "Music");
    // The set-up steps registered their pools.
    auto* pool = PoolSystemManager::Instance();
    EXPECT_NE(pool->FindPool(&content::FoodPacketTemplate()), nullptr);
    EXPECT_NE(pool->FindPool(&content::PickUpPointTemplate()), nullptr);
    EXPECT_NE(pool->FindPool(&content::DropPointTemplate()), nullptr);
    for (const engine::Template* look : content::PedestrianTemplates())
        EXPECT_NE(pool->FindPool(look), nullptr) << look->name();
    // Gives the panel time to close and the order loop time to raise its first wait.
    Seconds(1.5f);
    // Nine reports plus one wait: the loop has announced itself once, and no report was repeated.
    ASSERT_EQ(trace.size(), 10u);
    EXPECT_EQ(trace[9], "wait initialised=yes") << "nothing of the order loop before the flag";
    EXPECT_FALSE(panel->panelShown());
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(SaveSystem::TotalLogIn(), 1);
    EXPECT_EQ(SaveSystem::LastLogInDate(), "2026-12-26");
}

TEST_F(StartUp, EachReportFollowsItsStepsRoutine) {
    SaveSystem::SetCurrentTutorialStep(13);
    double npcDone = -1;
    // Swaps the NPC step for a routine that takes a known time. It has to be in place before the
    // scene is built and starts its steps.
    GameplayManager::SetStepRunner("NPCManager", [&]() -> std::optional<engine::Routine> {
        // The pointer is passed as a parameter, not captured. Parameters are copied into the
        // coroutine's frame, while captures live in the lambda object, a temporary that is gone
        // before the wait ends.
        return [](double* done) -> engine::Routine {
            co_await engine::WaitForSeconds{0.5f};
            *done = engine::Time::time();
        }(&npcDone);
    });
    MakePanel();
    double npcReport = -1;
    const engine::Subscription heard = panel->onAssetReported.Add([&](const std::string& step, const std::string&) {
        if (step == "Loading: NPCManager") npcReport = engine::Time::time();
    });
    Build();
    RunUntilInitialised();
    ASSERT_GT(npcDone, 0);
    // The report may not come before the routine has finished, and must follow within one frame;
    // the extra half frame absorbs rounding.
    EXPECT_GE(npcReport, npcDone);
    EXPECT_LE(npcReport - npcDone, 1.5 * kDt);
    EXPECT_FALSE(log.Contains("NPCManager is missing"));
}

TEST_F(StartUp, TutorialNotCompleteRunsItsSetUpBeforeTheLastReport) {
    SaveSystem::SetCurrentTutorialStep(0);
    MakePanel();
    // Sampled inside the listener, because by the time the test looks the tutorial could have
    // moved on.
    bool stepShownAtLastReport = false;
    subs.push_back(panel->onAssetReported.Add([&](const std::string& step, const std::string&) {
        if (step == "Loading: Everything Is Loaded Successfully")
            stepShownAtLastReport = TutorialHandler::Instance() && TutorialHandler::Instance()->StepRunning();
    }));
    Build();
    RunUntilInitialised();
    EXPECT_FALSE(log.Contains("TutorialHandler is missing"));
    // The first tutorial step is entered exactly once.
    EXPECT_EQ(log.Count("currentTutorialStepType == Swipe"), 1);
    EXPECT_TRUE(stepShownAtLastReport);
    // Tutorial set-up adds no report of its own: the closing one is still the ninth.
    EXPECT_EQ(trace[8], "Loading: Everything Is Loaded Successfully Loading... 100%");
}

TEST_F(StartUp, WithoutAPanelTheSceneStillStarts) {
    SaveSystem::SetCurrentTutorialStep(13);
    // MakePanel() is not called, so nothing records reports and the trace holds only what the
    // order loop adds.
    Build();
    RunUntilInitialised();
    Seconds(1.5f);
    EXPECT_EQ(trace.back(), "wait initialised=yes");
}

namespace {
struct LogInDay : GameFixture {
    // No frames are run in these tests, so the count changes only through the direct calls to
    // CountLogInDay().
    GameplayManager* gm = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
};
}  // namespace

TEST_F(LogInDay, CountsEachNewLocalDayOnce) {
    struct Case {
        const char* what;
        const char* saved;  // nullptr: never written
        int total;
        int expectedTotal;
        const char* expectedDate;
        bool error;
    };
    // A later day adds one however long the gap: a week away still gives 4 to 5. A saved day ahead
    // of today changes neither value. Text that is no date, or a day that does not exist such as
    // 30 February, logs an error but counts as a new day and is replaced by today. At INT_MAX the
    // count stays put while the date still moves on.
    const Case cases[] = {
        {"first start ever", nullptr, 0, 1, "2026-12-26", false},
        {"same day again", "2026-12-26", 1, 1, "2026-12-26", false},
        {"next day", "2026-12-25", 4, 5, "2026-12-26", false},
        {"a week later", "2026-12-19", 4, 5, "2026-12-26", false},
        {"saved day later than today", "2027-01-03", 4, 4, "2027-01-03", false},
        {"saved text is not a date", "yesterday", 4, 5, "2026-12-26", true},
        {"saved day does not exist", "2026-02-30", 4, 5, "2026-12-26", true},
        {"counter at its maximum", "2026-12-25", INT_MAX, INT_MAX, "2026-12-26", false},
    };
    for (const Case& c : cases) {
        // A new store for each row, so the row with no saved date really has none and falls back
        // to yesterday.
        engine::Prefs::Install(engine::MakeMemoryStore());
        log.Clear();
        if (c.saved) SaveSystem::SetLastLogInDate(c.saved);
        SaveSystem::SetTotalLogIn(c.total);
        gm->CountLogInDay();
        EXPECT_EQ(gm->TotalLogIn(), c.expectedTotal) << c.what;
        EXPECT_EQ(gm->LastLogInDate(), c.expectedDate) << c.what;
        EXPECT_EQ(log.Contains("LastLogInDate is not a date"), c.error) << c.what;
    }
}

// A kill between the date and the count would lose that day's login for good.
TEST_F(LogInDay, TheDateAndTheCountAreSavedInOneBatch) {
    SaveSystem::SetLastLogInDate("2026-12-25");
    // Installed after the old date is set, so that write is not recorded, but its value is carried
    // over and the day counts as new.
    BatchRecorder& saves = BatchRecorder::InstallOverCurrent();
    gm->CountLogInDay();
    ASSERT_EQ(saves.batches.size(), 1u);
    // Equality fixes the order as well as the keys: the date first, then the count, with nothing
    // else in the batch.
    EXPECT_EQ(saves.batches[0], (std::vector<std::string>{"LastLogInDate", "TotalLogIn"}));
    EXPECT_TRUE(saves.loose.empty());
    EXPECT_EQ(gm->TotalLogIn(), 1);
}

namespace {
struct Areas : GameFixture {};

// Areas of a set: the root and its active descendants, as the order loop takes them.
std::vector<engine::Vec3> AreaPositions(engine::Transform* root) {
    // The root goes first, so callers that want only the children start at index 1.
    std::vector<engine::Vec3> out{root->position()};
    for (engine::Transform* c : root->children()) out.push_back(c->position());
    return out;
}
}  // namespace

TEST_F(Areas, PlaceholderAreasAreSpreadTenToThreeHundredMetresApart) {
    content::DeliveryAreaSet set = content::PlacePlaceholderAreas();
    ASSERT_NE(set.deliveryAreas, nullptr);
    ASSERT_NE(set.tutorialPickUp, nullptr);
    ASSERT_NE(set.tutorialDrop, nullptr);
    const auto pos = AreaPositions(set.deliveryAreas);
    ASSERT_GE(pos.size(), 10u);
    // Skips the root at index 0 and visits each pair once; ten positions give nine areas and 36
    // pairs.
    for (size_t i = 1; i < pos.size(); ++i)
        for (size_t j = i + 1; j < pos.size(); ++j) {
            const float d = engine::math::Distance(pos[i], pos[j]);
            EXPECT_GE(d, 10.0f) << i << "," << j;
            EXPECT_LE(d, 300.0f) << i << "," << j;
        }
}

TEST_F(Areas, GameplaySceneHasAChoiceFromTheSpawnPoint) {
    SaveSystem::SetCurrentTutorialStep(13);
    content::BuildGameplayScene();
    Frames(1);
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->deliveryPointParentTrans.get(), nullptr);
    ASSERT_NE(orders->tutorialPickUpTargetPointTrans.get(), nullptr);
    ASSERT_NE(orders->tutorialDropTargetPointTrans.get(), nullptr);
    const engine::Vec3 spawn = GameplayManager::Instance()->SpawnPosTrans()->position();
    int inRing = 0;
    for (const engine::Vec3& p : AreaPositions(orders->deliveryPointParentTrans.get())) {
        const float d = engine::math::Distance(p, spawn);
        // Counts areas from 10 to 100 from the spawn point, both ends included. Two are needed
        // because the pick-up and the drop-off must differ.
        inRing += (d >= 10.0f && d <= 100.0f) ? 1 : 0;
    }
    EXPECT_GE(inRing, 2) << "a first pick-up and a different drop-off can be found near the start";
    EXPECT_FALSE(log.Contains("using the placeholder ones")) << "the city provides the areas";
}
