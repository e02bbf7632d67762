#pragma once
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/ui.h"

// Optional overlay with the smoothed frame rate; survives scene loads.
class FPSDisplay : public engine::Component {
public:
    engine::Ref<engine::Text> infoText;
    float deltaTime = 0;
    float averageFPS = 0;
    int frameCount = 0;
    float totalTime = 0;

    void Start() override;
    // One pass of the measuring routine with the unscaled frame time dt.
    void Measure(float dt);

    static const char* Rating(float fps);
    // Writes the overlay text into out, reusing its storage.
    static void FormatInfo(float fps, float deltaTimeSeconds, std::string& out);

private:
    engine::Routine MeasureLoop();
    std::string textBuffer_;
    const engine::Text* shownOn_ = nullptr;
    float shownDeltaTime_ = -1;
};
