// The audio callback's mixing cost and the per-frame audio system work.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/audio/audio_mix.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/runtime.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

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
    const long before = AllocCount();
    for (auto _ : st) {
        mixer.Mix(snap, out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    st.counters["allocs"] = static_cast<double>(AllocCount() - before);
}
BENCHMARK(BM_MixCallback)->Arg(8)->Arg(32)->Arg(128);

// A frame's audio work on the game thread: advance and publish N sources.
void BM_AudioSystemFrame(benchmark::State& st) {
    Engine eng = Engine::ForTest();
    AudioSystem& audio = eng.audio();
    auto clip = synth::Tone("t", 440, 1.0f);
    for (int i = 0; i < st.range(0); ++i) {
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->Play();
    }
    const long before = AllocCount();
    for (auto _ : st) {
        audio.Advance(1.0f / 60.0f);
        audio.Publish();
    }
    st.counters["allocs_per_frame"] =
        static_cast<double>(AllocCount() - before) / static_cast<double>(st.iterations());
}
BENCHMARK(BM_AudioSystemFrame)->Arg(32)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
