// The audio callback's mixing cost and the per-frame audio system work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"

using namespace engine;

// Heap allocations counted for the steady-state check.
static std::atomic<long> g_allocs{0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// One device buffer of 512 stereo frames (10.7 ms of sound) with N looping voices (the game has 22 named sources plus vehicles).
void BM_MixCallback(benchmark::State& st) {
    const int voices = static_cast<int>(st.range(0));
    auto clip = synth::EngineHum("hum", 55, 1.0f);
    AudioSnapshot snap;
    snap.count = voices;
    for (int i = 0; i < voices; ++i) snap.voices[i] = {clip.get(), 1, 0, 0.1f, 1.0f + 0.01f * i, true, true};
    VoiceMixer mixer;
    std::vector<float> out(2 * 512);
    const long before = g_allocs.load();
    for (auto _ : st) {
        mixer.Mix(snap, out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["allocs"] = static_cast<double>(g_allocs.load() - before);
}
BENCHMARK(BM_MixCallback)->Arg(8)->Arg(32)->Arg(128);

// A frame's audio work on the game thread: advance and publish N sources.
void BM_AudioSystemFrame(benchmark::State& st) {
    Runtime rt;
    AudioSystem audio;
    auto clip = synth::Tone("t", 440, 1.0f);
    for (int i = 0; i < st.range(0); ++i) {
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
    }
    const long before = g_allocs.load();
    for (auto _ : st) {
        audio.Advance(1.0f / 60.0f);
        audio.Publish();
    }
    st.counters["allocs_per_frame"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_AudioSystemFrame)->Arg(32)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
