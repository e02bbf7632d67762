// The services' costs on the game thread: an ad request through the memory gate and the remote
// policy (the memory probe read at each check), and the analytics write path with its periodic
// write of the buffer to the event files.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"
#include "engine/services/services.h"
#include "services/ServicesRoot.h"

#include "bench/support/alloc_counter.h"

namespace {

namespace svc = engine::services;
constexpr float kDt = 1.0f / 60.0f;

// A temporary data directory for one benchmark.
struct TempDir {
    std::string path;
    TempDir() {
        path = (std::filesystem::temp_directory_path() / "courier_bench_services_XXXXXX").string();
        if (!mkdtemp(path.data())) path.clear();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// The services tree of the first scene, up past the ads' start. memory "" measures the machine.
void StartServices(engine::Runtime& rt, const std::string& dataDir, const char* memory) {
    engine::Log::SetConsole(false);
    svc::Settings s;
    s.dataDir = dataDir;
    s.network = "online";
    s.memory = memory;
    s.consentRegion = "other";
    s.adFill = 0;  // nothing fills, so no ad takes the screen
    s.adInitSeconds = 0;
    s.adLoadSeconds = 0;
    s.analyticsSeconds = 0;
    s.attributionAppKey = "0123456789abcdef";
    svc::Services::Install(std::move(s));
    if (std::string(memory).empty()) engine::platform::InstallMemoryProbe(std::make_unique<engine::platform::ProcMemoryProbe>());
    content::BuildServicesRoot();
    rt.AdvanceUntil([] { return AdsCaller::Instance() != nullptr; }, 10, kDt);
    rt.Advance(1.0f, kDt);
}

// Arg 0: the machine's memory figures from /proc and the allocator; 1: fixed figures.
void BM_AdRequestThroughGateAndPolicy(benchmark::State& state) {
    engine::Engine eng = engine::Engine::ForTest();
    StartServices(eng.runtime(), "", state.range(0) ? "ok" : "");
    AdsRemoteSettings policy;
    policy.CanShowInterstitial = false;  // the request ends at the policy, after the memory gate
    AdsCaller::SetRemoteSettings(policy);
    AdsCaller* ads = AdsCaller::Instance();
    const long long before = AllocCount();
    long long n = 0;
    for (auto _ : state) {
        ads->ShowInterstitialAd();
        ++n;
    }
    state.counters["allocs_per_request"] = n ? static_cast<double>(AllocCount() - before) / n : 0.0;
    svc::Services::Install(svc::Settings{});
}
BENCHMARK(BM_AdRequestThroughGateAndPolicy)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// One custom event: a design event and an app event, each a JSON line appended to its buffer. The
// buffers go to their files about once a second of real time, or at 16 KiB; flushes_per_event
// and the flush benchmark below give that share.
void BM_AnalyticsEvent(benchmark::State& state) {
    TempDir dir;
    engine::Engine eng = engine::Engine::ForTest();
    StartServices(eng.runtime(), dir.path, "ok");
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    for (auto _ : state) analytics->SendCustomEvent("EnterMall");
    svc::Services::Install(svc::Settings{});
}
BENCHMARK(BM_AnalyticsEvent)->Unit(benchmark::kMicrosecond);

// The periodic write: a second's worth of events (range(0)) buffered, then written out.
void BM_AnalyticsFlush(benchmark::State& state) {
    TempDir dir;
    engine::Engine eng = engine::Engine::ForTest();
    StartServices(eng.runtime(), dir.path, "ok");
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    svc::Services& services = svc::Services::Get();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) analytics->SendCustomEvent("EnterMall");
        state.ResumeTiming();
        services.Flush();
    }
    svc::Services::Install(svc::Settings{});
}
BENCHMARK(BM_AnalyticsFlush)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
