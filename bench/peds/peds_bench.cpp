// Pedestrians: a gameplay frame with the city populated around the courier (50 walkers and a few
// patrols), and the navigation mesh's queries and bake on the city.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Scripts/GameplayManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/gameplay_scene.h"
#include "city/city_layout.h"
#include "city/city_nav.h"
#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "gameplay/Scenes.h"

namespace {

// The spawn row below is centred for six: 6 * i - 15 gives -15, -9, -3, 3, 9 and 15. Another count
// needs another offset.
constexpr int kPatrols = 6;

// The random seed is set before the engine and scene are built, so each repetition starts from the
// same seed.
void BM_GameplayFrameWithPedestrians(benchmark::State& state) {
    engine::Log::SetConsole(false);
    engine::Random::Seed(7);
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    rt.BeginBuild();
    content::BuildGameplayScene();
    rt.EndBuild();
    // The manager is tested for null before its flag is read, because the condition may be polled
    // before an instance exists. The wait is bounded by the 30 passed here.
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                    30.0f);
    NPCManager* npcs = NPCManager::Instance();
    const engine::Vec3 at = npcs->TargetTrans()->position();
    for (int i = 0; i < kPatrols; ++i)
        if (NPCBase* b = npcs->GetRandomNPC(at + engine::Vec3(6.0f * i - 15, 0, 8), engine::Quat(1, 0, 0, 0)))
            b->SwitchState(NPCStateType::Patrol);
    // The patrols get five seconds before the pavements are filled; the walkers then get two more
    // before anything is counted.
    rt.Advance(5.0f);
    FillPavements();
    rt.Advance(2.0f);  // every walker plans a few steps
    const long before = AllocCount();
    // Tracing is switched on just around the timed loop, so set-up allocations are not traced.
    SetAllocTrace(AllocTraceWanted());
    for (auto _ : state) rt.Step(1.0f / 60);
    SetAllocTrace(false);
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(AllocCount() - before) /
                                                        static_cast<double>(state.iterations()));
    state.counters["walkers"] = static_cast<double>(npcs->activeSpawnedNPCObjList.size());
    state.counters["colliders"] = eng.physics().collisionObjectCount();
}
// The iteration count is fixed, so each repetition builds the scene once and times 600 frames, ten
// seconds of game time.
BENCHMARK(BM_GameplayFrameWithPedestrians)->Iterations(600)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

const engine::NavMesh& CityMesh() {
    // Loaded on the first call and shared afterwards. The benchmarks call this ahead of their
    // loops, which keeps the load out of their timings.
    static const std::shared_ptr<const engine::NavMesh> mesh =
        city::LoadCityNavMesh(city::DefaultCity(), city::kCityNavMeshPath);
    return *mesh;
}

// Points on the city's pavement lanes, a few per lane, in a fixed order.
const std::vector<engine::Vec3>& LanePoints() {
    static const std::vector<engine::Vec3> points = [] {
        std::vector<engine::Vec3> out;
        for (const city::PavementLane& lane : city::DefaultCity().pavementLanes) {
            const engine::Spline s = city::ToSpline(lane);
            // Three points per lane, stored together, so indices 0, 3, 6 and so on are the 0.1
            // points of successive lanes. BM_NavPath steps by three on the strength of this.
            for (double f : {0.1, 0.4, 0.7}) out.push_back(s.Evaluate(f) + engine::Vec3(0, 0.5f, 0));
        }
        return out;
    }();
    return points;
}

void BM_NavNearestPoint(benchmark::State& state) {
    const engine::NavMesh& mesh = CityMesh();
    const auto& points = LanePoints();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.SamplePosition(points[i], 100.0f));
        // Cycles through the points; the list must not be empty, since its size is the divisor.
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_NavNearestPoint)->Repetitions(5)->ReportAggregatesOnly(true);

// A walker's lane step and a longer walk across a few blocks.
void BM_NavPath(benchmark::State& state) {
    const engine::NavMesh& mesh = CityMesh();
    const auto& points = LanePoints();
    const float reach = static_cast<float>(state.range(0));
    std::vector<std::pair<engine::Vec3, engine::Vec3>> pairs;
    // Takes at most one pair per lane, from its first point to the first point found in range, and
    // stops at 256 pairs. A lane with no match adds none.
    for (size_t a = 0; a < points.size() && pairs.size() < 256; a += 3)
        for (size_t b = 0; b < points.size(); ++b) {
            const float d = glm::length(points[a] - points[b]);
            // The straight-line distance must lie between 70% and 100% of reach: 14 to 20 for the
            // argument 20, 140 to 200 for 200. The path itself may be longer.
            if (d > reach * 0.7f && d < reach) {
                pairs.emplace_back(points[a], points[b]);
                break;
            }
        }
    std::vector<engine::Vec3> corners;
    // Room for 256 corners is set aside up front, and the same vector is reused by each query.
    corners.reserve(256);
    size_t i = 0;
    long failed = 0;
    for (auto _ : state) {
        // At least one pair must have been found, because the loop indexes the list and divides by
        // its size.
        const auto& [s, e] = pairs[i];
        // Counts failed queries, not distinct pairs: with 100 pairs and 1000 iterations, one pair
        // that fails each time adds 10.
        if (mesh.CalculatePath(s, e, corners) == engine::NavPathStatus::Failed) ++failed;
        i = (i + 1) % pairs.size();
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
    state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_NavPath)->Arg(20)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_CityNavBake(benchmark::State& state) {
    const city::CityLayout& layout = city::DefaultCity();
    size_t bytes = 0;
    int tiles = 0;
    for (auto _ : state) {
        // The result is a local of the loop body, so freeing it is timed too; the counters report
        // the last bake.
        const engine::NavBakeResult r = city::BakeCityNavMesh(layout);
        bytes = r.bytes.size();
        tiles = r.tiles;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_CityNavBake)->Iterations(3)->Unit(benchmark::kMillisecond);

// Loads the file anew in each iteration and drops the result, unlike CityMesh, which keeps its one
// mesh.
void BM_CityNavLoad(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::NavMesh::LoadFile(city::kCityNavMeshPath));
}
BENCHMARK(BM_CityNavLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
