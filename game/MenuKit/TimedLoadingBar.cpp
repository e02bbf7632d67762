#include "MenuKit/TimedLoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"

std::string TimedLoadingBar::LoadingLine(float ratio) {
    ratio = std::isnan(ratio) ? 0.0f : std::clamp(ratio, 0.0f, 1.0f);
    // The default rounding mode sends halves to the even neighbour: 12.5 shows 12, 37.5 shows 38.
    return "Loading... " + std::to_string(static_cast<int>(std::nearbyint(ratio * 100.0f))) + "%";
}

void TimedLoadingBar::OnEnable() {
    if (engine::Image* bar = loadingBar.get()) bar->SetFillAmount(0);
    if (engine::Text* text = loadingText.get()) text->SetText("Loading... ");
    fill_ = StartCoroutine(Fill());
}

void TimedLoadingBar::OnDisable() {
    StopCoroutine(fill_);
}

engine::Routine TimedLoadingBar::Fill() {
    // A time of zero or less (or not a number) never enters the loop: the bar is full at once.
    for (float elapsed = 0; elapsed < loadingTime;) {
        elapsed += engine::Time::deltaTime();
        const float ratio = std::clamp(elapsed / loadingTime, 0.0f, 1.0f);
        if (engine::Image* bar = loadingBar.get()) bar->SetFillAmount(ratio);
        if (engine::Text* text = loadingText.get()) text->SetText(LoadingLine(ratio));
        co_await engine::NextFrame{};
    }
    if (engine::Image* bar = loadingBar.get()) bar->SetFillAmount(1);
    co_await engine::WaitForSeconds{kHoldSeconds};
    Finish();
}
