// A tutorial prompt in a real window: the phone step's hint, a pulsing frame round the phone button and
// its bubble beside it, over the city.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Scripts/SaveSystem.h"
#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/ui/ui_dump.h"
#include "window_game.h"

namespace {

// Notes what the UI shows at the shot's time.
class NoteScreen : public engine::Component {
public:
    double at = 0;
    std::string dump;
    void Update() override {
        if (dump.empty() && engine::Time::time() >= at) dump = engine::DumpUI(engine::Engine::Current().ui());
    }
};

}  // namespace

TEST(TutorialWindow, ThePhoneStepsHintFramesThePhoneButtonWithItsWordsBeside) {
    START_DISPLAY_OR_SKIP(display, 640, 360);

    WindowGame run;
    SaveSystem::SetCurrentTutorialStep(3);  // on the bike, the phone next
    run.LoadFirstScene();
    engine::GameObject* helper = engine::GameObject::Create("NoteScreen");
    engine::GameObject::DontDestroyOnLoad(helper);
    auto* note = helper->AddComponent<NoteScreen>();
    note->at = 8.0;  // before the first offer's badge grows beside the button

    const std::string shot = ::testing::TempDir() + "/courier_tutorial_" + std::to_string(::getpid()) + ".png";
    auto report = engine::render::RunWindowedFor(run.game.eng, 8.2, {{8.0, shot}});
    ASSERT_EQ(report.exitCode, 0);
    EXPECT_NE(note->dump.find("HUD/Controls/CheckNewOrder/CheckOrderHint/Bubble/Text text \"Tap To See The Orders\"\n"),
              std::string::npos)
        << note->dump;

    // At 640 x 360 the HUD is a third of its 1920 x 1080 layout: the phone button's centre is at
    // (37, 130) from the top left, 47 px square; its frame stands 4 px outside it and the bubble
    // runs from x 74 to 260 at the same height.
    engine::render::FrameImage frame;
    ASSERT_TRUE(frame.Load(shot));
    const engine::Vec3 orange(0.98f, 0.62f, 0.12f), white(1.0f);
    EXPECT_GT(frame.Count(8, 100, 66, 106, orange, 0.2f), 40) << "the frame's top bar";
    EXPECT_GT(frame.Count(8, 154, 66, 160, orange, 0.2f), 40) << "the frame's bottom bar";
    EXPECT_GT(frame.Count(74, 118, 78, 142, orange, 0.2f), 20) << "the bubble's accent bar";
    EXPECT_GT(frame.Count(80, 120, 258, 140, white, 0.25f), 60) << "the bubble's words";
    if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) {
        std::printf("frame kept: %s\n", shot.c_str());
    } else {
        unlink(shot.c_str());
    }
}
