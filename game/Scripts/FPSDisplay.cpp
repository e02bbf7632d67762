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
    if (!infoText) return;
    FormatInfo(fps, deltaTime, textBuffer_);
    infoText->SetText(textBuffer_);
}

engine::Routine FPSDisplay::MeasureLoop() {
    for (;;) {
        Measure(engine::Time::unscaledDeltaTime());
        // The designed 0.001 s wait counts game time and would freeze at time scale 0; a frame is what it
        // means.
        co_await engine::NextFrame{};
    }
}
