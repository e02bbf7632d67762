// The windowed renderer on a private Xvfb display with Mesa's software renderer.
#include <SDL.h>
#include <gtest/gtest.h>


#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/fx/particles.h"
#include "engine/render/frame_image.h"
#include "display_fixture.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"


namespace engine::render {
namespace {

using Image = FrameImage;

class ScreenshotTest : public DisplayTest {
protected:
    void SetUp() override { StartFrames("courier-render"); }

    // Camera 8 m behind the origin and 3 m up, looking at the origin; the light from above and behind.
    void BuildStage(bool night) {
        camera_ = AddStageCamera();
        auto* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles(Vec3(50, 20, 0));
        light_ = sun->AddComponent<DirectionalLight>();
        light_->lampsLit = night;
        if (night) {  // as a scene's night look sets it
            light_->sky = Color(0.04f, 0.05f, 0.1f, 1);
            light_->intensity = 0.25f;
            light_->ambient = Color(0.12f, 0.14f, 0.22f);
            light_->fogColor = Color(0.05f, 0.06f, 0.1f);
        }
        auto* ground = GameObject::Create("Ground");
        auto* g = ground->AddComponent<MeshRenderer>();
        g->shape = Shape::Plane;
        g->size = Vec3(40, 1, 40);
        g->color = Color(0.3f, 0.6f, 0.3f);
    }
    MeshRenderer* Add(Shape shape, const Vec3& at, const Vec3& size, const Color& color) {
        return AddShape(shape, at, size, color);
    }

    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    Camera* camera_ = nullptr;
    DirectionalLight* light_ = nullptr;
};

TEST_F(ScreenshotTest, DaySceneIsDrawnWithItsColoursWhereTheCameraSeesThem) {
    BuildStage(false);
    Add(Shape::Box, Vec3(0, 0.5f, 0), Vec3(1.5f, 1, 1.5f), Color(0.9f, 0.1f, 0.1f));
    Add(Shape::Sphere, Vec3(-3, 0.6f, 1), Vec3(1.2f), Color(0.1f, 0.2f, 0.9f));
    Add(Shape::Capsule, Vec3(3, 1, 1), Vec3(0.6f, 2, 0.6f), Color(0.9f, 0.8f, 0.1f));
    Add(Shape::Cylinder, Vec3(1.5f, 0.25f, -2), Vec3(0.8f, 0.5f, 0.8f), Color(0.9f, 0.9f, 0.9f));

    const WindowRunReport rep = RunWindowedFor(eng, 0.2, {{0.1, File("day.png")}}, 320, 240);
    ASSERT_EQ(rep.exitCode, kWindowOk);
    EXPECT_NE(rep.glVersion.find("Core"), std::string::npos) << rep.glVersion;
    ASSERT_EQ(rep.screenshotsWritten, 1);
    Image img;
    ASSERT_TRUE(img.Load(File("day.png")));
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 240);
    EXPECT_GT(img.LumaVariance(), 100.0f) << "the frame is nearly one colour";

    // The red box sits just below the centre of the view.
    const Vec3 box = img.Around(160, 130);
    EXPECT_GT(box.r, 0.35f);
    EXPECT_LT(box.g, box.r * 0.5f);
    EXPECT_LT(box.b, box.r * 0.5f);
    // The sphere is at the left (+X is right), the capsule at the right.
    const Vec3 left = img.Around(92, 110), right = img.Around(228, 100);
    EXPECT_GT(left.b, left.r + 0.1f) << "blue sphere on the left";
    EXPECT_GT(right.r + right.g, 2.5f * right.b) << "yellow capsule on the right";
    // Sky above, ground below.
    const Vec3 sky = img.Around(160, 5);
    EXPECT_NEAR(sky.b, 0.9f, 0.08f);
    const Vec3 ground = img.Around(20, 230);
    EXPECT_GT(ground.g, ground.r);
    EXPECT_GT(ground.g, ground.b);

    // Five shapes of four kinds: one draw per kind in the camera pass, plus the shadow pass.
    EXPECT_EQ(rep.lastFrame.instances, 5);
    EXPECT_EQ(rep.lastFrame.drawCalls - rep.lastFrame.shadowDrawCalls, 5);
}

TEST_F(ScreenshotTest, ASkidTrailIsADarkStripOnTheGroundWhereItWasLaid) {
    BuildStage(false);
    auto* go = GameObject::Create("Trail");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->width = 0.6f;
    trail->time = 5;
    trail->emitting = true;
    // Laid across the view through the origin, then left behind.
    for (float x = -3; x <= 3.01f; x += 0.25f) {
        go->transform()->SetPosition(Vec3(x, 0.02f, 0));
        trail->Simulate(0.01f);
    }
    trail->emitting = false;
    ASSERT_GT(trail->pointCount(), 20);
    const WindowRunReport rep = RunWindowedFor(eng, 0.2, {{0.1, File("trail.png")}}, 320, 240);
    ASSERT_EQ(rep.exitCode, kWindowOk);
    Image img;
    ASSERT_TRUE(img.Load(File("trail.png")));
    auto luma = [](Vec3 c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    const Vec3 mark = img.Around(160, 130), left = img.Around(110, 130), beyond = img.Around(160, 190);
    EXPECT_LT(luma(mark), luma(beyond) * 0.6f) << "dark on the ground";
    EXPECT_LT(luma(left), luma(beyond) * 0.6f) << "all along its way";
    EXPECT_GT(beyond.g, beyond.r) << "the ground beside it is the ground";
}

TEST_F(ScreenshotTest, ManyCopiesOfAShapeDrawInOneCall) {
    BuildStage(false);
    for (int i = 0; i < 50; ++i)
        Add(Shape::Box, Vec3((i % 10) - 4.5f, 0.25f, 2.0f * (i / 10)), Vec3(0.4f), Color(0.8f, 0.5f, 0.2f));
    const WindowRunReport rep = RunWindowedFor(eng, 0.05, {}, 160, 120);
    ASSERT_EQ(rep.exitCode, kWindowOk);
    EXPECT_EQ(rep.lastFrame.instances, 51);
    EXPECT_EQ(rep.lastFrame.drawCalls - rep.lastFrame.shadowDrawCalls, 2) << "boxes in one call, ground in one";
    EXPECT_EQ(rep.lastFrame.triangles, 50 * 12 + 2);
}

TEST_F(ScreenshotTest, ParticlesAreDrawnWhereTheyFlyAndFadeWithTheirSystem) {
    BuildStage(false);
    auto* go = GameObject::Create("Smoke");
    go->transform()->SetPosition(Vec3(0, 0.5f, 0));
    auto* smoke = go->AddComponent<ParticleSystem>();
    smoke->emitDirection = Vec3(0, 1, 0);
    smoke->startSpeed = 1.5f;
    smoke->spread = 0.1f;
    smoke->lifetime = 2.0f;
    smoke->startSize = smoke->endSize = 0.5f;
    smoke->color = Color(1.0f, 0.0f, 1.0f, 0.9f);
    smoke->Play();
    const WindowRunReport rep = RunWindowedFor(eng, 0.6, {{0.5, File("smoke.png")}}, 320, 240);
    ASSERT_EQ(rep.exitCode, kWindowOk);
    ASSERT_GT(smoke->particleCount(), 5);
    EXPECT_EQ(rep.lastFrame.instances, 1 + smoke->particleCount()) << "the ground and each particle";
    Image img;
    ASSERT_TRUE(img.Load(File("smoke.png")));
    // A magenta column rising above the emitter, in the middle of the view.
    EXPECT_GT(img.Count(130, 40, 190, 140, Vec3(0.9f, 0.1f, 0.9f), 0.35f), 50);
    EXPECT_EQ(img.Count(0, 0, 100, 240, Vec3(0.9f, 0.1f, 0.9f), 0.35f), 0) << "nowhere else";

    go->SetActive(false);
    const WindowRunReport after = RunWindowedFor(eng, 0.8, {}, 320, 240);
    EXPECT_EQ(after.lastFrame.instances, 1) << "a disabled system draws nothing";
}

TEST_F(ScreenshotTest, NightIsDarkAndGlowingMeshesKeepTheirColour) {
    BuildStage(true);
    auto* lamp = Add(Shape::Sphere, Vec3(0, 1, 0), Vec3(1.5f), Color(0.2f, 0.2f, 0.2f));
    lamp->emissive = true;
    lamp->emissiveColor = Color(1.0f, 0.9f, 0.2f);
    lamp->gameObject()->AddComponent<PointLight>()->range = 6;
    // A light for day and night counts too; one switched off does not.
    auto* dayLight = GameObject::Create("Day Light");
    dayLight->AddComponent<PointLight>()->onlyWhenLampsLit = false;
    auto* off = GameObject::Create("Off Light");
    off->AddComponent<PointLight>()->SetEnabled(false);
    const WindowRunReport rep = RunWindowedFor(eng, 0.1, {{0.0, File("night.png")}}, 320, 240);
    ASSERT_EQ(rep.screenshotsWritten, 1);
    Image img;
    ASSERT_TRUE(img.Load(File("night.png")));
    const Vec3 sky = img.Around(160, 5);
    EXPECT_LT(sky.r + sky.g + sky.b, 0.4f) << "night sky is dark, not the camera's day colour";
    // The lamp is in the middle of the view; the projection of (0, 1, 0).
    const Vec3 glow = img.Around(160, 112);
    EXPECT_GT(glow.r, 0.85f);
    EXPECT_GT(glow.g, 0.75f);
    EXPECT_LT(glow.b, 0.45f);
    EXPECT_EQ(rep.lastFrame.lamps, 2) << "the lamp and the day-and-night light";
    // The ground under the lamp is lit warmer than far from it.
    const Vec3 near = img.Around(200, 175), far = img.Around(5, 235);
    EXPECT_GT(near.r, far.r);
}

TEST_F(ScreenshotTest, UnwritableScreenshotIsAnErrorAndTheRunGoesOn) {
    BuildStage(false);
    LogCapture log;
    const std::string bad = "/nonexistent-courier-dir/shot.png";
    const WindowRunReport rep =
        RunWindowedFor(eng, 0.5, {{0.1, bad}, {0.2, File("good.png")}}, 160, 120, 0.05f);
    EXPECT_EQ(rep.exitCode, kWindowScreenshotFailed);
    EXPECT_EQ(rep.screenshotsFailed, 1);
    EXPECT_EQ(rep.screenshotsWritten, 1);
    EXPECT_TRUE(std::filesystem::exists(File("good.png")));
    EXPECT_TRUE(log.Contains("Screenshot could not be written to " + bad));
    EXPECT_NEAR(rt.gameTime(), 0.5, 1e-3) << "the game ran to the end";
}

TEST_F(ScreenshotTest, NoDisplayIsOneLineAndSuggestsHeadless) {
    const char* saved = std::getenv("DISPLAY");
    const std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":9999", 1);  // nothing listens there
    testing::internal::CaptureStderr();
    WindowOptions o;
    o.quitAfter = 0;
    const int rc = RunWindowed(o, eng);
    const std::string err = testing::internal::GetCapturedStderr();
    setenv("DISPLAY", keep.c_str(), 1);
    EXPECT_EQ(rc, kWindowNoDisplay);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(ScreenshotTest, OpenGlBelow33SaysWhichVersionItGot) {
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    testing::internal::CaptureStderr();
    WindowOptions o;
    o.quitAfter = 0;
    const int rc = RunWindowed(o, eng);
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(rc, kWindowNoOpenGL33);
    EXPECT_NE(err.find("OpenGL 3.3"), std::string::npos) << err;
    EXPECT_NE(err.find("gave OpenGL 3.0"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// Records the application pause and focus calls with the game time they came at.
class PauseProbe : public Component {
public:
    std::vector<std::pair<bool, double>> pauses, focus;
    bool minimiseSent = false;
    void Update() override {
        if (minimiseSent || Time::time() < 0.1) return;
        minimiseSent = true;
        // As the window manager would: focus goes, the window is minimised, and later restored.
        Push(SDL_WINDOWEVENT_FOCUS_LOST);
        Push(SDL_WINDOWEVENT_MINIMIZED);
        // Restore and focus arrive in one go: pushed one by one from the timer's thread, the run could
        // end between them and miss the focus.
        SDL_AddTimer(
            300,
            [](Uint32, void*) -> Uint32 {
                SDL_Event both[2] = {Event(SDL_WINDOWEVENT_RESTORED), Event(SDL_WINDOWEVENT_FOCUS_GAINED)};
                SDL_PeepEvents(both, 2, SDL_ADDEVENT, 0, 0);
                return 0;
            },
            nullptr);
    }
    void OnApplicationPause(bool p) override { pauses.emplace_back(p, Time::time()); }
    void OnApplicationFocus(bool f) override { focus.emplace_back(f, Time::time()); }
    static SDL_Event Event(Uint8 windowEvent) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = windowEvent;
        return e;
    }
    static void Push(Uint8 windowEvent) {
        SDL_Event e = Event(windowEvent);
        SDL_PushEvent(&e);
    }
};

TEST_F(ScreenshotTest, MinimisingPausesTheGameAndRestoringResumesIt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    auto* probe = GameObject::Create("Probe")->AddComponent<PauseProbe>();
    const WindowRunReport rep = RunWindowedFor(eng, 0.3, {}, 160, 120, 0.05f);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    ASSERT_EQ(probe->pauses.size(), 2u);
    EXPECT_TRUE(probe->pauses[0].first);
    EXPECT_FALSE(probe->pauses[1].first);
    EXPECT_DOUBLE_EQ(probe->pauses[0].second, probe->pauses[1].second) << "no game time passes while minimised";
    // The display may give the new window focus too; ours is a loss and then a gain.
    const auto lost = std::find_if(probe->focus.begin(), probe->focus.end(), [](auto& f) { return !f.first; });
    ASSERT_NE(lost, probe->focus.end());
    EXPECT_TRUE(std::any_of(lost, probe->focus.end(), [](auto& f) { return f.first; }));
    EXPECT_EQ(rep.frames, 6u) << "0.3 s in frames of 0.05 s, none drawn while minimised";
}

// Presses F11 at the given game times, as a player would, and records the screen size the UI lays out
// for in every frame.
class FullScreenProbe : public Component {
public:
    std::vector<double> pressAt;
    std::vector<std::pair<double, Vec2>> sizes;
    size_t next = 0;
    void Update() override {
        sizes.emplace_back(Time::time(), Engine::Current().ui().screenSize());
        if (next < pressAt.size() && Time::time() + 1e-6 >= pressAt[next]) {
            ++next;
            PushKeyDown(SDLK_F11, SDL_SCANCODE_F11);
        }
    }
    Vec2 SizeAt(double t) const {
        Vec2 last(0);
        for (auto& [at, size] : sizes)
            if (at <= t + 1e-6) last = size;
        return last;
    }
};

// The display has no window manager: full screen is the whole display, and leaving it gives the window
// its size back, in the frames drawn, the screenshots and the UI's layout.
TEST_F(ScreenshotTest, FullScreenFillsTheDisplayAndLeavingItRestoresTheWindow) {
    BuildStage(false);
    auto* probe = GameObject::Create("Probe")->AddComponent<FullScreenProbe>();
    probe->pressAt = {0.2, 0.6};
    const WindowRunReport rep =
        RunWindowedFor(eng, 1.0, {{0.1, File("window.png")}, {0.5, File("full.png")}, {0.9, File("back.png")}},
                       320, 240, 0.05f);
    ASSERT_EQ(rep.exitCode, kWindowOk);
    ASSERT_EQ(rep.screenshotsWritten, 3);
    const struct {
        const char* file;
        double at;
        int width, height;
    } cases[] = {{"window.png", 0.1, 320, 240}, {"full.png", 0.5, 1024, 768}, {"back.png", 0.9, 320, 240}};
    for (const auto& c : cases) {
        Image img;
        ASSERT_TRUE(img.Load(File(c.file))) << c.file;
        EXPECT_EQ(img.width, c.width) << c.file;
        EXPECT_EQ(img.height, c.height) << c.file;
        EXPECT_EQ(probe->SizeAt(c.at), Vec2(c.width, c.height)) << c.file;
        // The sky fills the top corners at every size: the frame covers the whole drawable.
        EXPECT_NEAR(img.Around(2, 2).b, 0.9f, 0.1f) << c.file;
        EXPECT_NEAR(img.Around(c.width - 3, 2).b, 0.9f, 0.1f) << c.file;
    }

    // --fullscreen starts there.
    WindowOptions o;
    o.width = 320;
    o.height = 240;
    o.fullscreen = true;
    o.fixedFrameTime = 0.05f;
    o.quitAfter = rt.gameTime() + 0.2;
    o.screenshots = {{rt.gameTime() + 0.1, File("start.png")}};
    WindowRunReport started;
    ASSERT_EQ(RunWindowed(o, eng, started), kWindowOk);
    Image img;
    ASSERT_TRUE(img.Load(File("start.png")));
    EXPECT_EQ(img.width, 1024);
    EXPECT_EQ(img.height, 768);
    EXPECT_NEAR(img.Around(2, 2).b, 0.9f, 0.1f);
}

}  // namespace
}  // namespace engine::render
