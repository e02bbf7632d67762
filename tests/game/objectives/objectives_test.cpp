// The objective marker (distance text, placement over the objective or at the edge) and the
// cut-scene timer with its skip by rewarded video.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Objectives/DistantObjective.h"
#include "Scripts/Objectives/DistantObjectiveDisplayer.h"
#include "Scripts/Objectives/ObjectiveCutScene.h"
#include "engine/fx/timeline.h"
#include "engine/ui/ui.h"
#include "gameplay/ObjectiveMarker.h"
#include "tests/game/services/services_fixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

}  // namespace

// Rounded to whole metres, then padded: 5.4 becomes 5 and "05m", 9.5 rounds up to "10m", while
// 99.49 stays at "99m". Huge distances are capped at 1000000000, and a distance that is not a
// number gives dashes in place of digits.
TEST(ObjectiveMarker, TheDistanceIsAWholeNumberOfAtLeastTwoDigits) {
    struct Case {
        float metres;
        const char* text;
    } cases[] = {{5.4f, "05m"},   {123.6f, "124m"}, {0, "00m"},  {9.5f, "10m"},
                 {99.49f, "99m"}, {1e12f, "1000000000m"}, {std::numeric_limits<float>::quiet_NaN(), "--m"}};
    for (const Case& c : cases) EXPECT_EQ(DistantObjectiveDisplayer::DistanceText(c.metres), c.text) << c.metres;
}

TEST(ObjectiveMarker, OverTheObjectiveInTheMiddleElseAtTheEdgePointingTowardsIt) {
    engine::Engine eng = engine::Engine::ForTest();
    auto* marker = GameObject::Create("Marker")->AddComponent<DistantObjectiveDisplayer>();
    struct Case {
        const char* what;
        Vec2 screen;
        // Screen x and y with the depth in z. A negative depth means behind the camera, where the
        // projection is mirrored: a point at x 1060, right of the centre, is placed on the left at
        // 960 - 490 = 470. With no offset at all, straight behind, the marker goes to the bottom.
        Vec3 point;
        bool arrow;
        Vec2 position;
        // Zero points up and the angle grows anticlockwise, so right is -90, left is 90 and down
        // is -180. It is compared only where an arrow is expected.
        float degrees;
    } cases[] = {
        {"in the middle", {1920, 1080}, {960, 540, 10}, false, {960, 540}, 0},
        {"inside the box", {1920, 1080}, {700, 400, 30}, false, {700, 400}, 0},
        {"at 80 % of the width", {1920, 1080}, {1536, 540, 10}, true, {1450, 540}, -90},
        {"behind, a little right", {1920, 1080}, {1060, 540, -10}, true, {470, 540}, 90},
        {"high up: kept below the top band", {1920, 1080}, {960, 1000, 10}, true, {960, 930}, 0},
        {"low left", {1920, 1080}, {0, 0, 10}, true, {960 - 490 * 0.871576f, 540 - 490 * 0.490261f}, -240.64f},
        {"straight behind", {1920, 1080}, {960, 540, -40}, true, {960, 50}, -180},
        {"far behind: still at the edge", {1920, 1080}, {1000, 540, -400}, true, {470, 540}, 90},
        {"a tall screen", {600, 1200}, {600, 600, 5}, true, {550, 600}, -90},
    };
    for (const Case& c : cases) {
        const auto box = DistantObjectiveDisplayer::CentralBox(c.screen);
        const auto p = marker->Place(c.point, box, c.screen);
        EXPECT_EQ(p.arrow, c.arrow) << c.what;
        EXPECT_NEAR(p.position.x, c.position.x, 0.5f) << c.what;
        EXPECT_NEAR(p.position.y, c.position.y, 0.5f) << c.what;
        if (c.arrow) {
            // Brings the difference into -180 to 180, so that equal directions written a full turn
            // apart match, such as -240.64 and 119.36.
            const float turn = std::remainder(p.arrowDegrees - c.degrees, 360.0f);
            EXPECT_NEAR(turn, 0, 0.05f) << c.what << ": " << p.arrowDegrees;
        }
    }
}

namespace {

// A camera at eye height looking along +Z, the player beside it and a marker built as the customer
// points carry it.
struct MarkerInScene : GameFixture {
    engine::Camera* camera = nullptr;
    GameObject* player = GameObject::Create("Player");
    GameObject* target = GameObject::Create("Target");
    GameObject* arrow = GameObject::Create("Arrow");
    DistantObjectiveDisplayer* marker = nullptr;

    MarkerInScene() {
        GameObject* camGo = GameObject::Create("Camera");
        camGo->transform()->SetPosition(Vec3(0, 1.6f, 0));
        camera = camGo->AddComponent<engine::Camera>();
        // The marker projects through the camera held here, so the switcher has to be in place
        // before the marker's first frame.
        GameObject::Create("CameraSwitcher")->AddComponent<CameraSwitcher>()->mainCamera = camera;
        content::AddObjectiveMarker(arrow, 2.6f, "TestMarker", "T", engine::Color(0.2f, 0.6f, 1, 1));
        marker = arrow->transform()->Find("TestMarker")->gameObject()->GetComponent<DistantObjectiveDisplayer>();
        Frames(1);  // the objective finds no player to measure from here
    }
    std::string Distance() const { return marker->distanceTxt->text(); }
    bool ArrowOn() const { return marker->arrowTrans->gameObject()->activeSelf(); }
    Vec2 At() const { return marker->rectTrans->screenRect().center(); }
};

}  // namespace

TEST_F(MarkerInScene, TheTextFollowsThePlayerAndTheMarkerFollowsTheObjective) {
    EXPECT_TRUE(log.Contains("DistantObjectiveDisplayer => Setup() needs the objective, the player and the camera"))
        << "the objective without a courier in the scene";
    target->transform()->SetPosition(Vec3(0, 0, 30));
    // Counted before the two set-ups, so the checks measure this marker's routine alone, whatever
    // else the scene runs.
    const size_t before = rt.routineCount();
    marker->Setup("Icon", target->transform(), player->transform());
    marker->Setup("Icon", target->transform(), player->transform());
    Frames(1);
    EXPECT_EQ(rt.routineCount(), before + 1) << "a second set-up takes over from the first";
    EXPECT_EQ(marker->objectiveImg->sprite, "Icon");
    Frames(2);
    EXPECT_EQ(Distance(), "30m");
    EXPECT_FALSE(ArrowOn());
    // The marker aims two units above the objective's own position, so the expected point is taken
    // at y = 2 although the target stands at 0.
    const Vec3 expected = camera->WorldToScreenPoint(Vec3(0, 2, 30), eng.ui().screenSize());
    EXPECT_NEAR(At().x, expected.x, 1.0f);
    EXPECT_NEAR(At().y, expected.y, 1.0f);

    // The player walks towards it.
    for (float z : {10.0f, 20.0f, 24.6f, 29.0f}) {
        player->transform()->SetPosition(Vec3(0, 0, z));
        Frames(1);
        EXPECT_EQ(Distance(), DistantObjectiveDisplayer::DistanceText(30 - z)) << z;
    }
    EXPECT_EQ(Distance(), "01m");

    // Off to the right, then behind the camera on the left.
    target->transform()->SetPosition(Vec3(40, 0, 30));
    Frames(1);
    EXPECT_TRUE(ArrowOn());
    EXPECT_GT(At().x, 0.7f * 1920);
    EXPECT_NEAR(marker->arrowTrans->rotationZ(), 270, 1.0f) << "pointing right (-90, read back in 0..360)";
    // Now behind the camera as well, which tests in a real scene that the mirrored projection does
    // not send the marker to the wrong side.
    target->transform()->SetPosition(Vec3(-5, 0, -30));
    Frames(1);
    EXPECT_TRUE(ArrowOn());
    EXPECT_LT(At().x, 960) << "towards the side it lies on";
    EXPECT_GE(At().y, 50);

    // Switched off, the marker's routine ends.
    marker->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(rt.routineCount(), before);
}

// ---- the cut-scene timer --------------------------------------------------------------------------

namespace {

// Installs the services but does not start the ads. Tests about the video call AdsUp() before
// Make(), so the launch ad is out of the way when the cut-scene's clock begins.
struct CutScene : ServicesFixture {
    engine::TimelinePlayer* timeline = nullptr;
    ObjectiveCutScene* cutScene = nullptr;
    std::vector<double> completions;

    CutScene() { Install(Live()); }
    // A cut-scene object of the given length, started as a scene enables it.
    void Make(float length, bool withTimeline = true) {
        GameObject* go = GameObject::Create("CutScene");
        go->SetActive(false);
        if (withTimeline) {
            timeline = go->AddComponent<engine::TimelinePlayer>();
            timeline->duration = length;
        }
        cutScene = go->AddComponent<ObjectiveCutScene>();
        // Stores the game time of a completion, so that tests can check both how often it was
        // raised and when.
        cutScene->onComplete.AddFor(cutScene, [this] { completions.push_back(engine::Time::time()); });
        go->SetActive(true);
    }
    // Past the launch's app-open ad.
    void AdsUp() {
        StartAds();
        // Counted in real seconds, as a full-screen ad holds the game's own time.
        RealSeconds(3.1f);
        Net().CloseFullScreen();
        Frames(2);
    }
    // Watches the rewarded ad that shows now to its end and closes it.
    void WatchTheVideo() {
        // A missing ad ends this helper here, before its wait and its close.
        ASSERT_NE(Net().fullScreenAd(), nullptr);
        RealSeconds(5.1f);
        Net().CloseFullScreen();
    }
};

}  // namespace

TEST_F(CutScene, CountsTheTimelinesWholeSecondsInHalfSecondSteps) {
    Make(7.9f);
    const double start = engine::Time::time();
    // The fraction is cut off and not rounded: 7.9 seconds count as 7.
    EXPECT_EQ(cutScene->duration, 7);
    EXPECT_TRUE(timeline->playing());
    // By 6.95 seconds thirteen half-second waits are over, 13 * 0.5 = 6.5. The fourteenth ends at
    // 7.0, within the next tenth of a second.
    Seconds(6.95f);
    EXPECT_TRUE(completions.empty());
    EXPECT_FLOAT_EQ(cutScene->currentTime, 6.5f);
    Seconds(0.1f);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_NEAR(completions[0] - start, 7.0, 0.02) << "fourteen half-second waits";
    Seconds(2);
    EXPECT_EQ(completions.size(), 1u);

    // Its time is kept: enabled again it is over at once.
    cutScene->gameObject()->SetActive(false);
    cutScene->gameObject()->SetActive(true);
    // Checked with no frame in between: the time already reached the duration, so enabling raises
    // the completion within the call.
    EXPECT_EQ(completions.size(), 2u);
    cutScene->CutSceneStarted();
    cutScene->CutSceneEnded();
    EXPECT_EQ(completions.size(), 3u) << "the timeline's end signal raises it too";
}

TEST_F(CutScene, WithoutATimelineItIsOverAtOnce) {
    // The length is ignored here, because no timeline is added to carry it.
    Make(0, false);
    EXPECT_TRUE(log.Contains("ObjectiveCutScene => there is no timeline on the cut-scene's object"));
    EXPECT_EQ(completions.size(), 1u);
    // Nothing has started the ads in this test, so the button has to stop at a log line instead of
    // asking for a video.
    cutScene->SkipCutSceneBtn();
    EXPECT_TRUE(log.Contains("ObjectiveCutScene => SkipCutSceneBtn() the ads have not started"));
}

TEST_F(CutScene, ARewardedVideoSkipsItAndASecondSkipChangesNothing) {
    AdsUp();
    Make(7.0f);
    const double start = engine::Time::time();
    Seconds(2);
    cutScene->SkipCutSceneBtn();
    cutScene->SkipCutSceneBtn();  // pressed twice while the video comes up
    WatchTheVideo();
    ASSERT_TRUE(engine::services::Services::installed());
    double stoppedAt = -1;
    // Notes the first frame on which the timeline is found stopped, the sign that the reward
    // arrived, and goes on until the completion. The limit of 200 frames keeps a reward that does
    // not come from hanging the test.
    for (int i = 0; i < 200 && completions.empty(); ++i) {
        Frames(1);
        if (stoppedAt < 0 && !timeline->playing()) stoppedAt = engine::Time::time();
    }
    ASSERT_EQ(completions.size(), 1u);
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LE(completions[0] - stoppedAt, 0.5 + 1e-3) << "within half a second of the reward";
    // The seven-second duration plus one half-second step: the skip moves the time to the end, and
    // the wait under way still adds its half.
    EXPECT_FLOAT_EQ(cutScene->currentTime, 7.5f);
    // The video holds the game's time; then the reward's second and at most half a second more.
    EXPECT_LT(completions[0] - start, 2 + 1.0 + 0.6) << "well before its seven seconds";

    // Skipped again once it is over: another video, and nothing more happens.
    Seconds(0.6f);
    // A video is still shown for a finished cut-scene, so its reward has to be harmless: no second
    // completion, and the timeline stays stopped.
    cutScene->SkipCutSceneBtn();
    WatchTheVideo();
    Seconds(1.5f);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(timeline->state(), engine::PlayState::Stopped);
}

TEST_F(CutScene, AVideoThatEndsEarlyOrOutlivesTheCutSceneSkipsNothing) {
    AdsUp();
    Make(7.0f);
    cutScene->SkipCutSceneBtn();
    ASSERT_NE(Net().fullScreenAd(), nullptr);
    // One second is well short of the 5.1 that WatchTheVideo() waits, so closing now earns no
    // reward.
    RealSeconds(1.0f);
    Net().CloseFullScreen();  // closed before the reward
    // Leaves time for a reward to come through after the close, as it does about a second later
    // when the video is watched to its end.
    Seconds(2);
    EXPECT_TRUE(timeline->playing());
    EXPECT_TRUE(completions.empty());

    cutScene->SkipCutSceneBtn();
    WatchTheVideo();
    // The reward is still on its way, so its callback has to cope with a cut-scene that no longer
    // exists. The completions belong to the fixture and can be read after the object has gone.
    GameObject::Destroy(cutScene->gameObject());  // gone before the reward comes back
    Seconds(2);
    EXPECT_TRUE(completions.empty());
}
