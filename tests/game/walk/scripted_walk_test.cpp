// A scripted run of the gameplay scene: the courier walks forward for 5 s under the same scripted
// input the headless app plays with --script, stopped by either line a script may use.
#include <sstream>

#include "Scripts/GameplayManager.h"
#include "Scripts/SoundManager.h"
#include "engine/anim/humanoid.h"
#include "engine/assembly/engine.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input_script.h"
#include "gameplay/Scenes.h"
#include "walk_fixture.h"

namespace {

// The line that lets go of the stick: the value's return, or the action's cancel.
struct ScriptedWalk : WalkFixture, ::testing::WithParamInterface<const char*> {
    engine::AudioSystem& audio = eng.audio();
};

TEST_P(ScriptedWalk, FiveSecondsOfFullStickMoveTheCourierByTheRunClipsPace) {
    engine::Runtime::Current().BeginBuild();
    content::BuildGameplayScene();
    engine::Runtime::Current().EndBuild();
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                    30.0f, kDt);
    MyCharacterController* courier = MyCharacterController::Instance();
    ASSERT_NE(courier, nullptr);
    ASSERT_TRUE(courier->isPlayerActive);
    Seconds(1.0f);  // settle on the ground

    const double start = std::ceil(engine::Time::time()) + 1.0;
    std::ostringstream text;
    text << start << " action Movement performed 0 1\n" << start + 5.0 << " action Movement " << GetParam() << "\n";
    engine::InputScriptParse parsed = engine::ParseInputScript(text.str());
    ASSERT_TRUE(parsed.ok());
    engine::InputScriptPlayer script(std::move(parsed.script));
    input.SetScriptPlayer(&script);

    rt.AdvanceUntil([&] { return engine::Time::time() >= start; }, 5.0f, kDt);
    const engine::Vec3 from = courier->transform()->position();
    const float yaw = Yaw(courier->transform());
    // Footsteps: the run clip's events play the two foot sources.
    bool left = false, right = false;
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    rt.AdvanceUntil(
        [&] {
            left |= sound->leftFootSFX->isPlaying();
            right |= sound->rightFootSFX->isPlaying();
            return engine::Time::time() >= start + 5.0;
        },
        10.0f, kDt);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    Seconds(1.0f);  // the magnitude eases out
    const engine::Vec3 to = courier->transform()->position();
    input.SetScriptPlayer(nullptr);
    ASSERT_TRUE(script.finished());
    ASSERT_FALSE(script.failed());

    // Expected: the run clip's 4 m/s for 5 s = 20 m. The damped magnitude eases in and out with the
    // same lag, so what the start loses the stop gives back; allow 0.5 m for the frame granularity.
    const float expected = engine::clips::kRunSpeed * 5.0f;
    RecordProperty("distance", std::to_string(glm::length(Flat(to - from))));
    EXPECT_NEAR(glm::length(Flat(to - from)), expected, 0.5f);
    // Straight ahead: the camera starts behind the courier, so "forward" is its own facing.
    EXPECT_NEAR(engine::math::DeltaAngle(Yaw(courier->transform()), yaw), 0.0f, 1.0f);
    EXPECT_NEAR(to.y, from.y, 0.1f);
    EXPECT_EQ(ControlsInputManager::Instance()->_MoveInput(), engine::Vec2(0, 0));
}

INSTANTIATE_TEST_SUITE_P(StopLines, ScriptedWalk, ::testing::Values("performed 0 0", "canceled"),
                         [](const auto& info) { return std::string(info.index == 0 ? "ValueBackToZero" : "Canceled"); });

}  // namespace
