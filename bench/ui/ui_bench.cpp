// A HUD-sized UI tree of 500 elements: layout and hit testing per frame.
// Run with --benchmark_repetitions=15 --benchmark_report_aggregates_only=true for the median.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// 10 panels, each with a title and 16 rows of button, label and icon: 500 elements under the canvas.
struct Tree {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    UISystem& ui = eng.ui();
    int elements = 0;
    Tree() {
        GameObject* c = GameObject::Create("HUD");
        auto* root = c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        auto make = [&](const std::string& name, RectTransform* parent) {
            GameObject* go = GameObject::Create(name, parent->transform());
            ++elements;
            return go->AddComponent<RectTransform>();
        };
        for (int p = 0; p < 10; ++p) {
            RectTransform* panel = make("Panel" + std::to_string(p), root);
            panel->anchorMin = panel->anchorMax = Vec2(0, 1);
            panel->pivot = Vec2(0, 1);
            panel->sizeDelta = {180, 1000};
            panel->anchoredPosition = {10.0f + 190.0f * static_cast<float>(p), -40};
            auto* v = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
            v->spacing = 4;
            v->childForceExpandHeight = false;
            v->childControlWidth = true;
            RectTransform* title = make("Title", panel);
            title->sizeDelta = {180, 40};
            title->gameObject()->AddComponent<Text>()->SetText("<b>Panel</b>");
            for (int r = 0; r < 16; ++r) {
                RectTransform* row = make("Row" + std::to_string(r), panel);
                row->sizeDelta = {180, 52};
                row->gameObject()->AddComponent<Image>();
                row->gameObject()->AddComponent<Button>();
                RectTransform* label = make("Label", row);
                label->Stretch();
                auto* t = label->gameObject()->AddComponent<Text>();
                t->SetText("<color=#00FE1C>50</color> CC");
                t->raycastTarget = false;
                RectTransform* icon = make("Icon", row);
                icon->anchorMin = icon->anchorMax = Vec2(1, 0.5f);
                icon->anchoredPosition = {-26, 0};
                icon->sizeDelta = {40, 40};
                icon->gameObject()->AddComponent<Image>();
            }
        }
        rt.Step(1.0f / 60);
        ui.Layout();
    }
};

void BM_Layout500(benchmark::State& st) {
    Tree t;
    for (auto _ : st) t.ui.Layout();
    st.counters["elements"] = t.elements;
}

void BM_HitTest500(benchmark::State& st) {
    Tree t;
    float x = 0;
    for (auto _ : st) {
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(t.ui.Raycast({x, 600}));
    }
}

// One frame's work: a layout and a pointer hit test.
void BM_LayoutAndHitTest500(benchmark::State& st) {
    Tree t;
    float x = 0;
    const long before = AllocCount();
    for (auto _ : st) {
        t.ui.Layout();
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(t.ui.Raycast({x, 600}));
    }
    st.counters["allocs_per_frame"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(std::max<int64_t>(1, st.iterations()));
}

// A held finger moving across rows each frame (hover changes, no drag target).
void BM_PointerMove500(benchmark::State& st) {
    Tree t;
    t.ui.PointerDown(1, {100, 900});
    t.ui.PointerMove(1, {140, 900});
    float x = 140;
    const long before = AllocCount();
    for (auto _ : st) {
        x = x > 1800 ? 140 : x + 1;
        t.ui.PointerMove(1, {x, 900});
    }
    st.counters["allocs_per_move"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(std::max<int64_t>(1, st.iterations()));
}

// The layout that follows the destroy of an object outside the UI (a crate, a pedestrian): it should
// cost what a steady layout (BM_Layout500) does.
void BM_LayoutAfterUnrelatedDestroy500(benchmark::State& st) {
    Tree t;
    for (auto _ : st) {
        st.PauseTiming();
        GameObject* crate = GameObject::Create("Crate");
        GameObject::Destroy(crate);
        t.rt.Step(1.0f / 60);  // lays out, then destroys the crate at the end of the frame
        st.ResumeTiming();
        t.ui.Layout();
    }
}

}  // namespace

BENCHMARK(BM_LayoutAfterUnrelatedDestroy500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointerMove500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTest500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayoutAndHitTest500)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
