// What the local services put on screen, in a real window under a private X server: the consent
// form, a test banner, a full-screen test ad and the no-internet popup.
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/render/frame_image.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/services/services.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

namespace {

namespace svc = engine::services;
using engine::render::FrameImage;
using engine::Vec3;

// Pixels of a colour in a box given in fractions of the frame (y down).
int CountIn(const FrameImage& f, float x0, float y0, float x1, float y1, Vec3 colour) {
    return f.Count(static_cast<int>(f.width * x0), static_cast<int>(f.height * y0), static_cast<int>(f.width * x1),
                   static_cast<int>(f.height * y1), colour, 0.08f);
}

const Vec3 kConsentDialog(0.96f, 0.96f, 0.96f);
const Vec3 kTestAdPanel(0.12f, 0.16f, 0.3f);
const Vec3 kTestBanner(0.95f, 0.85f, 0.2f);

struct Shot {
    double at;
    const char* name;
    std::function<bool(const FrameImage&)> shows;
    const char* what;
};

class ServicesWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::render::VirtualDisplay::Available()) GTEST_SKIP() << "no Xvfb on this machine";
        std::string err;
        if (!display_.Start(640, 360, err)) GTEST_SKIP() << err;
        dir_ = ::testing::TempDir() + "courier_services_window_XXXXXX";
        ASSERT_NE(mkdtemp(dir_.data()), nullptr);
    }

    // The game from "Consent" with these services, a screenshot at each shot's time.
    void Play(svc::Settings settings, double seconds, const std::vector<Shot>& shots,
              const std::function<void(engine::Engine&)>& then = {}) {
        struct Fixture : GameFixture {
            void TestBody() override {}
        } game;
        settings.dataDir = dir_;
        svc::Services::Install(std::move(settings));
        content::StartGame();
        std::vector<engine::render::ScreenshotRequest> requests;
        for (const Shot& s : shots) requests.push_back({s.at, dir_ + "/" + s.name + ".png"});
        auto report = engine::render::RunWindowedFor(game.eng, seconds, requests);
        ASSERT_EQ(report.exitCode, 0);
        for (const Shot& s : shots) {
            FrameImage f;
            const std::string path = dir_ + "/" + s.name + ".png";
            ASSERT_TRUE(f.Load(path)) << path;
            EXPECT_TRUE(s.shows(f)) << s.what << " (frame kept: " << path << ")";
        }
        if (then) then(game.eng);
        svc::Services::Install(GameFixture::QuietServices());
    }
    void TearDown() override {
        if (dir_.empty() || HasFailure()) return;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    engine::render::VirtualDisplay display_;
    std::string dir_;
};

TEST_F(ServicesWindow, TheConsentFormOnAFirstLaunch) {
    svc::Settings s = GameFixture::QuietServices();
    s.consentRegion = "eea";
    Play(s, 1.2, {{1.0, "consent_form", [](const FrameImage& f) {
                       return CountIn(f, 0.3f, 0.3f, 0.7f, 0.7f, kConsentDialog) > 2000;
                   }, "the consent dialog fills the middle of the screen"}});
}

TEST_F(ServicesWindow, ABannerThenAFullScreenTestAd) {
    svc::Settings s = GameFixture::QuietServices();
    s.adFill = 1;
    s.adInitSeconds = 0.2f;
    s.adLoadSeconds = 0.3f;
    // The ads start 3 s in and the banners show as they load.
    Play(s, 4.6, {{4.5, "banner", [](const FrameImage& f) {
                       return CountIn(f, 0.2f, 0.0f, 0.8f, 0.15f, kTestBanner) > 1000 &&
                              CountIn(f, 0.2f, 0.3f, 0.8f, 0.7f, kTestAdPanel) < 100;
                   }, "a test banner across the top, no full-screen ad"}},
         [this](engine::Engine& eng) {
             // The app-open ad comes 3 s after its request and stops game time, so the window
             // opens again on the frame it is up and keeps that frame.
             eng.AdvanceUntil([] { return svc::Services::Get().ads().fullScreenAd() != nullptr; }, 5.0f);
             ASSERT_NE(svc::Services::Get().ads().fullScreenAd(), nullptr);
             engine::render::WindowOptions o;
             o.width = 640;
             o.height = 360;
             o.fixedFrameTime = 1.0f / 30.0f;
             o.quitAfterScreenshots = true;
             const std::string path = dir_ + "/full_screen_ad.png";
             o.screenshots = {{engine::Time::time(), path}};
             engine::render::WindowRunReport report;
             ASSERT_EQ(engine::render::RunWindowed(o, eng, report), 0);
             FrameImage f;
             ASSERT_TRUE(f.Load(path)) << path;
             EXPECT_GT(CountIn(f, 0.0f, 0.0f, 1.0f, 1.0f, kTestAdPanel), f.width * f.height / 2)
                 << "the full-screen test ad covers the screen (frame kept: " << path << ")";
         });
}

TEST_F(ServicesWindow, TheNoInternetPopupWhileOffline) {
    svc::Settings s = GameFixture::QuietServices();
    s.network = "offline";
    Play(s, 4.2, {{4.0, "no_internet", [](const FrameImage& f) {
                       // The popup's red close button, below the middle of the screen.
                       return CountIn(f, 0.35f, 0.55f, 0.65f, 0.8f, Vec3(0.75f, 0.2f, 0.2f)) > 300;
                   }, "the no-internet popup with its close button"}});
}

}  // namespace
