// The cut-scene timeline: playing on game time, its signals, the objects it shows, skip and stop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/fx/timeline.h"

using namespace engine;

namespace {

// Holds one timeline that writes its events to said and its playhead to poses, so a test can
// compare the order of calls as plain lists. Members are built in declaration order, so the engine
// exists before the objects are created.
struct TimelineTest : ::testing::Test {
    static constexpr float kDt = 0.05f;
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    GameObject* shown = GameObject::Create("Shown");
    TimelinePlayer* timeline = nullptr;
    std::vector<std::string> said;
    std::vector<float> poses;

    // A stopped 2 s timeline with signals at 0, 1 and 2 s and a track noting the playhead.
    TimelineTest() {
        GameObject* go = GameObject::Create("CutScene");
        // Made inactive before the component is added, because enabling it starts playback; the
        // length, signals and handlers must be in place first.
        go->SetActive(false);
        timeline = go->AddComponent<TimelinePlayer>();
        timeline->duration = 2;
        timeline->AddShown(shown);
        for (float at : {0.0f, 1.0f, 2.0f})
            timeline->AddSignal(at).AddForever([this, at] { said.push_back("signal " + std::to_string(int(at))); });
        timeline->AddTrack([this](float t) { poses.push_back(t); });
        timeline->played.AddForever([this] { said.push_back("played"); });
        timeline->stopped.AddForever([this] { said.push_back("stopped"); });
    }
    void Run(float seconds) { rt.Advance(seconds, kDt); }
    // Active, waiting for a Play.
    void Ready() {
        // Cleared before activation, or the enable itself would start playing.
        timeline->playOnAwake = false;
        timeline->gameObject()->SetActive(true);
    }
};

}  // namespace

TEST_F(TimelineTest, PlaysOnGameTimeRaisingEachSignalOnceAndShowsItsObjectsMeanwhile) {
    EXPECT_FALSE(shown->activeSelf()) << "hidden while stopped";
    timeline->gameObject()->SetActive(true);  // plays on enable
    EXPECT_EQ(timeline->state(), PlayState::Playing);
    EXPECT_TRUE(shown->activeSelf());
    // The signal at 0 is raised during the enable, before a frame has run.
    EXPECT_EQ(said, (std::vector<std::string>{"played", "signal 0"}));
    Run(0.9f);
    EXPECT_NEAR(timeline->time(), 0.9f, 1e-4f);
    Time::SetTimeScale(0);
    Run(3);
    EXPECT_NEAR(timeline->time(), 0.9f, 1e-4f) << "stands still while the game is paused";
    Time::SetTimeScale(1);
    // Takes the playhead from 0.9 to about 1.1, past the signal at 1 s.
    Run(0.2f);
    EXPECT_EQ(said.back(), "signal 1");
    // Would take the playhead to about 2.1, so this run both raises the signal at 2 s and ends the
    // timeline.
    Run(1.0f);
    EXPECT_EQ(said, (std::vector<std::string>{"played", "signal 0", "signal 1", "signal 2", "stopped"}));
    EXPECT_EQ(timeline->state(), PlayState::Stopped);
    EXPECT_FALSE(shown->activeSelf());
    EXPECT_FLOAT_EQ(poses.back(), 2.0f) << "the last pose is the end, not past it";
    Run(1);
    EXPECT_EQ(said.size(), 5u);
}

TEST_F(TimelineTest, SkipAndStopEndItInTheirOwnWays) {
    // Skip raises the signals still to come and poses the end at 2 s. Stop raises none of them and
    // leaves the last pose where playback stood, at 0.5 s.
    struct Case {
        const char* what;
        bool skip;
        std::vector<std::string> after;
        float lastPose;
    } cases[] = {
        {"skip", true, {"played", "signal 0", "signal 1", "signal 2", "stopped"}, 2.0f},
        {"stop", false, {"played", "signal 0", "stopped"}, 0.5f},
    };
    Ready();
    for (const Case& c : cases) {
        auto end = [&] { c.skip ? timeline->Skip() : timeline->Stop(); };
        said.clear();
        // Each case starts from 0 again after the previous one ended, which is why "signal 0" is
        // expected both times.
        timeline->Play();
        Run(0.5f);
        end();
        EXPECT_EQ(said, c.after) << c.what;
        EXPECT_NEAR(poses.back(), c.lastPose, 1e-4f) << c.what;
        EXPECT_EQ(timeline->state(), PlayState::Stopped) << c.what;
        EXPECT_FALSE(shown->activeSelf()) << c.what;
        // Ends an already stopped timeline, which must not raise stopped again.
        end();
        Run(0.5f);
        EXPECT_EQ(said, c.after) << c.what << ": a second end does nothing";
    }
}

TEST_F(TimelineTest, PauseHoldsThePlayheadAndAHandlerMayStopItMidRaise) {
    Ready();
    timeline->Play();
    Run(0.5f);
    timeline->Pause();
    Run(1);
    EXPECT_NEAR(timeline->time(), 0.5f, 1e-4f);
    EXPECT_TRUE(shown->activeSelf()) << "a paused timeline still shows its objects";
    // After a pause, Play resumes from the held playhead: 0.5 + 0.25 = 0.75.
    timeline->Play();
    Run(0.25f);
    EXPECT_NEAR(timeline->time(), 0.75f, 1e-4f);

    timeline->Stop();
    said.clear();
    // Added after the fixture's own handler for 1 s, so "signal 1" is still recorded before this
    // one stops the timeline from inside the raise.
    timeline->AddSignal(1.0f).AddForever([this] { timeline->Stop(); });
    timeline->Play();
    Run(1.5f);
    EXPECT_EQ(said, (std::vector<std::string>{"played", "signal 0", "signal 1", "stopped"}))
        << "signals after the one that stopped it stay silent";
}

TEST_F(TimelineTest, ALengthThatIsNoTimePlaysAndEndsAtOnce) {
    // The object stays inactive and no frame is run, so playing, the signal at 0 and stopping must
    // all happen inside Play. The signals at 1 and 2 s lie beyond a length of zero and stay
    // silent, for the infinite length too.
    for (float length : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        said.clear();
        timeline->duration = length;
        EXPECT_GE(timeline->length(), 0.0f);
        EXPECT_FALSE(std::isnan(timeline->length()));
        timeline->Play();
        EXPECT_EQ(timeline->state(), PlayState::Stopped) << length;
        EXPECT_EQ(said, (std::vector<std::string>{"played", "signal 0", "stopped"})) << length;
    }
}
