/*
 * Checks the log switch and the FPS overlay. The switch is static state that gates three log calls
 * and a line-drawing counter. The overlay smooths the measured frame time, derives the rate from
 * it and writes a formatted text into a label. Some tests call Measure directly for exact numbers,
 * others let frames drive it.
 */
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/FPSDisplay.h"
#include "Scripts/MyCustomLogs.h"
#include "game_fixture.h"

namespace {
struct LogsTest : GameFixture {};
}  // namespace

TEST_F(LogsTest, SwitchOffSilencesAllFour) {
    MyCustomLogs::showLogs = false;
    // The counter is static and may already be above zero, so the test compares it with its value
    // at the start.
    const int lines = MyCustomLogs::drawLineCount;
    MyCustomLogs::Log("a");
    MyCustomLogs::LogError("b");
    MyCustomLogs::LogWarning("c");
    MyCustomLogs::DrawLine({0, 0, 0}, {1, 1, 1}, engine::Color::White(), 1);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(MyCustomLogs::drawLineCount, lines);
    MyCustomLogs::showLogs = true;
    MyCustomLogs::Log("a");
    MyCustomLogs::LogError("b");
    MyCustomLogs::LogWarning("c");
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.lines()[1].level, engine::LogLevel::Error);
    EXPECT_EQ(log.lines()[2].level, engine::LogLevel::Warning);
}

TEST(FPSText, RatingAndFormat) {
    struct Case {
        float fps, dt;
        const char* text;
    };
    const Case cases[] = {
        {55.0f, 1 / 55.0f, "<b>FPS:</b> 55.0\n<b>Frame Time:</b> 18.2 ms\n<b>Performance:</b> High"},
        {30.0f, 1 / 30.0f, "<b>FPS:</b> 30.0\n<b>Frame Time:</b> 33.3 ms\n<b>Performance:</b> Medium"},
        {29.9f, 1 / 29.9f, "<b>FPS:</b> 29.9\n<b>Frame Time:</b> 33.4 ms\n<b>Performance:</b> Low"},
        {60.0f, 1 / 60.0f, "<b>FPS:</b> 60.0\n<b>Frame Time:</b> 16.7 ms\n<b>Performance:</b> High"},
        {std::numeric_limits<float>::infinity(), 0.0f,
         "<b>FPS:</b> inf\n<b>Frame Time:</b> 0.0 ms\n<b>Performance:</b> High"},
    };
    // One string serves all the cases, so FormatInfo has to replace its content and not append to
    // it.
    std::string out;
    for (const Case& c : cases) {
        FPSDisplay::FormatInfo(c.fps, c.dt, out);
        EXPECT_EQ(out, c.text) << c.fps;
    }
}

TEST_F(LogsTest, OverlaySmoothsFromZeroAndIgnoresTimeScale) {
    auto* go = engine::GameObject::Create("FPSDisplay");
    auto* fps = go->AddComponent<FPSDisplay>();
    fps->infoText = engine::GameObject::Create("Info", go->transform())->AddComponent<engine::Text>();
    // Called before any frame has run, so smoothing starts at zero: 0 + (0.02 - 0) * 0.1 = 0.002,
    // which shows as 500 FPS.
    fps->Measure(0.02f);
    EXPECT_FLOAT_EQ(fps->deltaTime, 0.002f) << "starts from 0 and moves a tenth of the way";
    EXPECT_NE(fps->infoText->text().find("FPS:</b> 500.0"), std::string::npos) << fps->infoText->text();
    for (int i = 0; i < 200; ++i) fps->Measure(0.02f);
    EXPECT_NEAR(1.0f / fps->deltaTime, 50.0f, 0.1f);
    // The average must let go of old readings: a plain mean over all 201 would still carry more
    // than 2 FPS from the first 500 alone.
    EXPECT_NEAR(fps->averageFPS, 50.0f, 0.01f);

    engine::Time::SetTimeScale(0.0f);
    const int before = fps->frameCount;
    Frames(10);
    EXPECT_GE(fps->frameCount - before, 9) << "the overlay keeps measuring at time scale 0";
    // The time scale is global, so it is put back to normal here.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_TRUE(go->persistent());
}

TEST_F(LogsTest, OverlayShowsTheMeasuredFrameTimeAndKeepsItsTextWhileItHoldsStill) {
    auto* go = engine::GameObject::Create("FPSDisplay");
    auto* fps = go->AddComponent<FPSDisplay>();
    engine::Text* info = engine::GameObject::Create("Info", go->transform())->AddComponent<engine::Text>();
    fps->infoText = info;
    // A run on a fixed virtual frame time whose frames really take 50 ms.
    rt.SetMeasuredFrameTime(0.05f);
    // After 200 frames the start from zero has faded out, as 0.9 to the power of 200 is
    // practically nothing.
    Frames(200);
    EXPECT_NEAR(fps->deltaTime, 0.05f, 1e-4f);
    EXPECT_NE(info->text().find("Frame Time:</b> 50.0 ms"), std::string::npos) << info->text();
    EXPECT_NE(info->text().find("FPS:</b> 20.0"), std::string::npos) << info->text();
    // Settled: the same text stays; written over by someone else, it comes back.
    const std::string shown = info->text();
    Frames(5);
    EXPECT_EQ(info->text(), shown);
    // The overlay cannot decide to skip a write just because its own numbers are unchanged; that
    // would leave the "x" standing.
    info->SetText("x");
    Frames(1);
    EXPECT_EQ(info->text(), shown);
}
