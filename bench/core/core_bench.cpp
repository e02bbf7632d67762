// Engine dispatch costs, each beside the same work done plainly.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "engine/core/tween.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// volatile: each call really touches memory, in the engine and in the plain loops alike
volatile int g_sink = 0;

// Overrides Update, so it has a frame hook to call. The noinline attribute keeps the call itself
// in the measurement, as in PlainTicking.
class Ticking : public Component {
public:
    __attribute__((noinline)) void Update() override { g_sink = g_sink + 1; }
};
// Overrides no hook. It stands for components that a frame should not have to pay for, and serves
// as a host for routines.
class Idle : public Component {};

// The plain counterpart of a component: one virtual Update and nothing of the engine around it.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainTicking : PlainBase {
    __attribute__((noinline)) void Update() override { g_sink = g_sink + 1; }
};

// Hooked and idle objects are created in turn, so the hooked components do not lie side by side in
// memory. Compare with BM_FrameWith10kHookedMadeTogether for the effect of layout.
void BM_FrameWith10kHooked10kIdle(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    for (int i = 0; i < 10000; ++i) {
        GameObject::Create("t")->AddComponent<Ticking>();
        GameObject::Create("i")->AddComponent<Idle>();
    }
    // Two untimed frames let the new objects go through their start-up first.
    rt.Step(1.0f / 60);
    rt.Step(1.0f / 60);
    for (auto _ : st) rt.Step(0.0f);  // no physics steps: frame hooks only
    // Allocations are counted in a separate run of 100 ordinary frames after the timing. Unlike
    // the timed ones these advance the clock, so they can include physics steps.
    const long before = AllocCount();
    for (int i = 0; i < 100; ++i) rt.Step(1.0f / 60);
    st.counters["allocs_per_frame"] = static_cast<double>(AllocCount() - before) / 100.0;
}
BENCHMARK(BM_FrameWith10kHooked10kIdle)->Unit(benchmark::kMicrosecond);

// Twice the idle objects and no hooks: what remains is the fixed cost of a frame plus anything the
// engine spends on idle components.
void BM_FrameWith20kIdleOnly(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    for (int i = 0; i < 20000; ++i) GameObject::Create("i")->AddComponent<Idle>();
    rt.Step(1.0f / 60);
    for (auto _ : st) rt.Step(0.0f);
}
BENCHMARK(BM_FrameWith20kIdleOnly)->Unit(benchmark::kMicrosecond);

// The same 10k hooked components made one after another, so they sit close together in memory.
void BM_FrameWith10kHookedMadeTogether(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    // Creating all hosts first means that no host is allocated between two Ticking components.
    std::vector<GameObject*> hosts;
    for (int i = 0; i < 10000; ++i) hosts.push_back(GameObject::Create("t"));
    for (GameObject* h : hosts) h->AddComponent<Ticking>();
    rt.Step(1.0f / 60);
    for (auto _ : st) rt.Step(0.0f);
}
BENCHMARK(BM_FrameWith10kHookedMadeTogether)->Unit(benchmark::kMicrosecond);

// The lower bound for dispatch: 10,000 virtual calls through pointers, with the same work in each.
void BM_PlainVirtualLoop10k(benchmark::State& st) {
    std::vector<std::unique_ptr<PlainBase>> v;
    for (int i = 0; i < 10000; ++i) v.push_back(std::make_unique<PlainTicking>());
    for (auto _ : st)
        for (auto& p : v) {
            PlainBase* b = p.get();
            benchmark::DoNotOptimize(b);  // keep it a real virtual call
            b->Update();
        }
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

// The same plain loop over objects as large as a component, interleaved with idle ones as in the scene.
struct PaddedTicking : PlainTicking {
    // The padding comes on top of the PlainTicking base, so the object is somewhat larger than a
    // Ticking.
    char pad[sizeof(Ticking)] = {};
};
void BM_PlainVirtualLoop10kComponentSized(benchmark::State& st) {
    std::vector<std::unique_ptr<PlainBase>> v, idle;
    // The argument sets the size of each gap, 0 or 1024 bytes. The blocks and the idle objects are
    // never touched in the loop; they only spread the called objects over more memory.
    std::vector<std::unique_ptr<char[]>> spacing;  // what a scene object allocates beside its components
    for (int i = 0; i < 10000; ++i) {
        v.push_back(std::make_unique<PaddedTicking>());
        idle.push_back(std::make_unique<PaddedTicking>());
        spacing.push_back(std::make_unique<char[]>(static_cast<size_t>(st.range(0))));
    }
    for (auto _ : st)
        for (auto& p : v) {
            PlainBase* b = p.get();
            benchmark::DoNotOptimize(b);
            b->Update();
        }
}
BENCHMARK(BM_PlainVirtualLoop10kComponentSized)->Arg(0)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Waits s seconds again and again and never finishes by itself, so the number of live routines
// stays constant during a benchmark.
Routine Sleeper(float s) {
    for (;;) co_await WaitForSeconds(s);
}

void BM_Resume10kTimedRoutines(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    auto* host = GameObject::Create("h")->AddComponent<Idle>();
    // Each waits one frame's worth, so every routine resumes every frame.
    for (int i = 0; i < 10000; ++i) host->StartCoroutine(Sleeper(0.0f));
    // The first frame runs before the count, which keeps the cost of starting the routines out of
    // allocs_per_frame.
    rt.Step(1.0f / 60);
    const long before = AllocCount();
    for (auto _ : st) rt.Step(1.0f / 60);
    st.counters["allocs_per_frame"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_Resume10kTimedRoutines)->Unit(benchmark::kMicrosecond);

// 10,000 routines asleep for a minute: a frame should not pay for each of them.
void BM_Frame10kSleepingRoutines(benchmark::State& st) {
    // At 1/60 s a frame, a 60 s sleep lasts about 3,600 frames. All routines start together, so
    // they also wake together, and the frames between show the cost of waiting alone.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    auto* host = GameObject::Create("h")->AddComponent<Idle>();
    for (int i = 0; i < 10000; ++i) host->StartCoroutine(Sleeper(60.0f));
    rt.Step(1.0f / 60);
    for (auto _ : st) rt.Step(1.0f / 60);
}
BENCHMARK(BM_Frame10kSleepingRoutines)->Unit(benchmark::kMicrosecond);

// A frame that destroys one object among 1,000 that each hold a routine, a delayed call and a tween.
void BM_FrameDestroyingOneOf1kBusyObjects(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    // Makes one object with all three kinds of pending work. Each lasts 60 s, so in most frames
    // none of them is due and only the tween is advancing.
    auto busy = [] {
        auto* c = GameObject::Create("busy")->AddComponent<Idle>();
        c->StartCoroutine(Sleeper(60.0f));
        c->Invoke("later", 60.0f, [] { g_sink = g_sink + 1; });
        // g_sink is an int, so the sum is cut back to a whole number: 5 plus 0.5 is stored as 5.
        // The memory access is what counts here, not the value.
        Tweens::Float(c->gameObject(), 0, 1, 60.0f, [](float v) { g_sink = g_sink + v; });
        return c->gameObject();
    };
    std::vector<GameObject*> objects;
    for (int i = 0; i < 1000; ++i) objects.push_back(busy());
    rt.Step(1.0f / 60);
    size_t next = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // The request is made with the clock stopped; the timed Step that follows contains the
        // work the frame does for the destroyed object.
        GameObject::Destroy(objects[next]);
        st.ResumeTiming();
        rt.Step(1.0f / 60);
        st.PauseTiming();
        // A new object takes the freed slot, so each timed frame starts with 1,000 live ones. The
        // index wraps around, which destroys the longest-standing object each time.
        objects[next] = busy();
        next = (next + 1) % objects.size();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_FrameDestroyingOneOf1kBusyObjects)->Unit(benchmark::kMicrosecond);

// The same frame with nothing destroyed.
void BM_FrameWith1kBusyObjects(benchmark::State& st) {
    // The baseline for the benchmark above: the difference between the two is roughly the price of
    // one destruction.
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    for (int i = 0; i < 1000; ++i) {
        auto* c = GameObject::Create("busy")->AddComponent<Idle>();
        c->StartCoroutine(Sleeper(60.0f));
        c->Invoke("later", 60.0f, [] { g_sink = g_sink + 1; });
        Tweens::Float(c->gameObject(), 0, 1, 60.0f, [](float v) { g_sink = g_sink + v; });
    }
    rt.Step(1.0f / 60);
    for (auto _ : st) rt.Step(1.0f / 60);
}
BENCHMARK(BM_FrameWith1kBusyObjects)->Unit(benchmark::kMicrosecond);

// The same 10,000 increments called through std::function, for comparison with the virtual calls.
void BM_PlainFunctionVector10k(benchmark::State& st) {
    std::vector<std::function<void()>> v(10000, [] { g_sink = g_sink + 1; });
    for (auto _ : st)
        for (auto& f : v) f();
}
BENCHMARK(BM_PlainFunctionVector10k)->Unit(benchmark::kMicrosecond);

// One pass raises the event once and so runs ten handlers; divide by ten for the cost of each.
// BM_PlainFunctionVector10 makes the same ten calls without Event.
void BM_EventRaise10Handlers(benchmark::State& st) {
    Event<int> ev;
    for (int i = 0; i < 10; ++i) ev.AddForever([](int v) { g_sink = g_sink + v; });
    for (auto _ : st) ev.Invoke(1);
}
BENCHMARK(BM_EventRaise10Handlers);

void BM_PlainFunctionVector10(benchmark::State& st) {
    std::vector<std::function<void(int)>> v(10, [](int x) { g_sink = g_sink + x; });
    for (auto _ : st)
        for (auto& f : v) f(1);
}
BENCHMARK(BM_PlainFunctionVector10);

void BM_Advance10kTweens(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    auto* go = GameObject::Create("t");
    std::vector<float> values(10000);
    // With a duration of 1e9 s no tween finishes during the run, so each pass advances all 10,000.
    // Each callback writes its own element of values.
    for (int i = 0; i < 10000; ++i)
        Tweens::Float(go, 0, 1, 1e9f, [&values, i](float v) { values[static_cast<size_t>(i)] = v; });
    for (auto _ : st) Tweens::Advance(1.0f / 60, 1.0f / 60);
    // The callbacks hold a reference to values, which is destroyed before eng, so the tweens are
    // ended while the vector still exists.
    Tweens::KillAll();
}
BENCHMARK(BM_Advance10kTweens)->Unit(benchmark::kMicrosecond);

// The arithmetic of a tween without the engine: advance the time, divide by the duration and ease
// the result. The curve is 1 - (1 - p)², so p = 0.5 gives 0.75.
void BM_PlainLerpLoop10k(benchmark::State& st) {
    std::vector<float> values(10000), t(10000, 0);
    for (auto _ : st)
        for (size_t i = 0; i < values.size(); ++i) {
            t[i] += 1.0f / 60;
            const float p = t[i] / 1e9f;
            values[i] = 1.0f - (1.0f - p) * (1.0f - p);
        }
    // Marks the results as used, so the compiler cannot drop the loop that computes them.
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_PlainLerpLoop10k)->Unit(benchmark::kMicrosecond);

}  // namespace


