// Start-up cost of the city: layout, merged meshes, and the scene objects.
#include <benchmark/benchmark.h>

#include "city/city_builder.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"

namespace {

void BM_GenerateCityLayout(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(city::GenerateCity());
}
BENCHMARK(BM_GenerateCityLayout)->Unit(benchmark::kMillisecond);

void BM_BuildCityMeshes(benchmark::State& state) {
    const city::CityLayout& layout = city::DefaultCity();
    size_t triangles = 0, meshes = 0;
    for (auto _ : state) {
        auto m = city::BuildCityMeshes(layout);
        triangles = city::TotalTriangles(m);
        meshes = m.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["meshes"] = static_cast<double>(meshes);
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_BuildCityMeshes)->Unit(benchmark::kMillisecond);

// With the default city's meshes already made, as on a second entry to the gameplay scene.
void BM_BuildCityObjects(benchmark::State& state) {
    engine::Engine eng = engine::Engine::ForTest();
    engine::Runtime& rt = eng.runtime();
    engine::GameObject::Destroy(city::BuildCity());  // makes the shared meshes once
    rt.Step(1.0f / 60.0f);
    for (auto _ : state) {
        engine::GameObject* root = city::BuildCity();
        rt.Step(1.0f / 60.0f);
        state.PauseTiming();
        engine::GameObject::Destroy(root);
        rt.Step(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildCityObjects)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
