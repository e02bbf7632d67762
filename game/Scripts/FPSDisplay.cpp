#include "Scripts/FPSDisplay.h"

#include <cstdio>

#include "engine/core/runtime.h"

const char* FPSDisplay::Rating(float fps) {
    if (fps >= 55.0f) return "High";
    if (fps >= 30.0f) return "Medium";
    return "Low";
}

void FPSDisplay::FormatInfo(float fps, float deltaTimeSeconds, std::string& out) {
    char buf[160];
    const int n =
        std::snprintf(buf, sizeof buf, "<b>FPS:</b> %.1f\n<b>Frame Time:</b> %.1f ms\n<b>Performance:</b> %s",
                      static_cast<double>(fps), static_cast<double>(deltaTimeSeconds * 1000.0f), Rating(fps));
    out.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

void FPSDisplay::Start() {
    engine::GameObject::DontDestroyOnLoad(gameObject());
    StartCoroutine(MeasureLoop());
}

void FPSDisplay::Measure(float dt) {
    deltaTime += (dt - deltaTime) * 0.1f;
    totalTime += dt;
    frameCount += 1;
    averageFPS = totalTime > 0 ? static_cast<float>(frameCount) / totalTime : 0.0f;
    const float fps = 1.0f / deltaTime;  // infinite while the smoothed time is still 0: rates "High"
    engine::Text* text = infoText.get();
    if (!text) return;
    // At a steady frame time the smoothed value settles: the same numbers give the same text.
    if (text == shownOn_ && deltaTime == shownDeltaTime_ && text->text() == textBuffer_) return;
    FormatInfo(fps, deltaTime, textBuffer_);
    text->SetText(textBuffer_);
    shownOn_ = text;
    shownDeltaTime_ = deltaTime;
}

engine::Routine FPSDisplay::MeasureLoop() {
    for (;;) {
        // The wall-clock frame, so a run on a fixed virtual frame time still shows what frames cost.
        Measure(engine::Time::measuredFrameTime());
        // The designed 0.001 s wait counts game time and would freeze at time scale 0; a frame is what it
        // means.
        co_await engine::NextFrame{};
    }
}
