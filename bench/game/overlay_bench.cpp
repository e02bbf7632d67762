// The frame-rate overlay's per-frame cost at a steady frame time, beside what formatting and
// setting its text every frame costs.
#include <benchmark/benchmark.h>

#include <string>

#include "Scripts/FPSDisplay.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace {

struct Overlay {
    engine::Engine eng = engine::Engine::ForTest();
    FPSDisplay* fps = nullptr;
    engine::Text* info = nullptr;
    Overlay() {
        engine::Log::SetConsole(false);
        auto* go = engine::GameObject::Create("FPSDisplay");
        fps = go->AddComponent<FPSDisplay>();
        info = engine::GameObject::Create("Info", go->transform())->AddComponent<engine::Text>();
        fps->infoText = info;
        for (int i = 0; i < 1000; ++i) fps->Measure(1.0f / 60);
    }
};

void BM_OverlaySteadyFrame(benchmark::State& state) {
    Overlay o;
    for (auto _ : state) o.fps->Measure(1.0f / 60);
}
BENCHMARK(BM_OverlaySteadyFrame);

// Baseline: the text formatted and set each frame.
void BM_OverlayFormatEveryFrame(benchmark::State& state) {
    Overlay o;
    std::string buf;
    for (auto _ : state) {
        FPSDisplay::FormatInfo(60.0f, 1.0f / 60, buf);
        o.info->SetText(buf);
    }
}
BENCHMARK(BM_OverlayFormatEveryFrame);

}  // namespace

BENCHMARK_MAIN();
