// Frame cost of the windowed renderer under Mesa's software renderer at 1280x720, an empty scene beside a
// city-sized one, with the draw calls and triangles of each frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/render/screenshot.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"

using namespace engine;
using namespace engine::render;

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// C++ heap allocations, to show the steady frame makes none of its own.
static std::atomic<long> g_allocs{0};
void* operator new(size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

GameWindow* g_window = nullptr;
const char* g_shotDir = nullptr;  // COURIER_BENCH_FRAMES: where to save each scene's last frame

void AddCamera(const Vec3& at, const Vec3& lookAt) {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(at);
    cam->transform()->LookAt(lookAt);
    cam->AddComponent<Camera>()->farClip = 600;
    auto* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles(Vec3(50, 30, 0));
    sun->AddComponent<DirectionalLight>();
}

// A stand-in for the generated city: 600 x 600 m of 10 x 10 blocks, each block's buildings merged into one
// mesh, with street lights and a few cars as procedural shapes.
void AppendBox(MeshData& m, const Vec3& lo, const Vec3& hi, const Color& c) {
    const Vec3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& nn : n) {
        const Vec3 u = std::fabs(nn.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const Vec3 v = glm::cross(nn, u);
        const Vec3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        const uint32_t base = static_cast<uint32_t>(m.positions.size());
        for (int k = 0; k < 4; ++k) {
            const float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sv = (k >= 2) ? 1.0f : -1.0f;
            m.positions.push_back(centre + (nn + u * su + v * sv) * half);
            m.normals.push_back(nn);
            m.colors.push_back(c);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void BuildStandInCity() {
    const float block = 60, road = 12;
    for (int bx = 0; bx < 10; ++bx)
        for (int bz = 0; bz < 10; ++bz) {
            auto mesh = std::make_shared<MeshData>();
            const Vec3 origin(-300 + bx * block, 0, -300 + bz * block);
            AppendBox(*mesh, origin + Vec3(0, -0.1f, 0), origin + Vec3(block, 0.15f, block), Color(0.6f, 0.6f, 0.6f));
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const float h = 8.0f + static_cast<float>((bx * 7 + bz * 13 + i * 5 + j * 3) % 9) * 4.0f;
                    const Vec3 lo = origin + Vec3(road / 2 + i * 12.0f, 0, road / 2 + j * 12.0f);
                    const float shade = 0.5f + 0.1f * static_cast<float>((i + j + bx) % 4);
                    AppendBox(*mesh, lo, lo + Vec3(10, h, 10), Color(shade, shade * 0.9f, shade * 0.8f));
                }
            auto* go = GameObject::Create("Block");
            auto* r = go->AddComponent<MeshRenderer>();
            r->shape = Shape::Mesh;
            r->mesh = mesh;
            for (int k = 0; k < 4; ++k) {
                auto* lamp = GameObject::Create("Street Light");
                lamp->transform()->SetPosition(origin + Vec3(k * 15.0f, 0, 1));
                auto* pole = lamp->AddComponent<MeshRenderer>();
                pole->shape = Shape::Cylinder;
                pole->size = Vec3(0.2f, 5, 0.2f);
                pole->offset = Vec3(0, 2.5f, 0);
                pole->color = Color(0.3f, 0.3f, 0.3f);
                auto* head = GameObject::Create("Lamp", lamp->transform());
                head->transform()->SetLocalPosition(Vec3(0, 5.1f, 0));
                auto* bulb = head->AddComponent<MeshRenderer>();
                bulb->shape = Shape::Sphere;
                bulb->size = Vec3(0.6f);
                bulb->emissiveAtNight = true;
            }
        }
    for (int i = 0; i < 40; ++i) {
        auto* car = GameObject::Create("Car");
        car->transform()->SetPosition(Vec3(-294 + (i % 10) * 60.0f, 0.7f, -280 + (i / 10) * 60.0f));
        auto* body = car->AddComponent<MeshRenderer>();
        body->size = Vec3(1.8f, 1.2f, 4.2f);
        body->color = Color(0.8f, 0.1f, 0.1f);
    }
    auto* ground = GameObject::Create("Ground");
    auto* g = ground->AddComponent<MeshRenderer>();
    g->shape = Shape::Plane;
    g->size = Vec3(800, 1, 800);
    g->color = Color(0.25f, 0.25f, 0.27f);
}

void RunFrames(benchmark::State& state, Runtime& rt, const char* name) {
    // Warm up: uploads, buffer growth.
    for (int i = 0; i < 3; ++i) g_window->Frame(rt, 1.0f / 60.0f);
    long allocs = 0;
    for (auto _ : state) {
        const long before = g_allocs.load();
        g_window->Frame(rt, 1.0f / 60.0f);
        g_window->Finish();  // wait for the software renderer
        allocs += g_allocs.load() - before;
    }
    if (g_shotDir) {
        std::vector<uint8_t> rgb;
        g_window->Draw(0, true);
        ReadFramebuffer(g_window->drawableWidth(), g_window->drawableHeight(), rgb);
        std::string err;
        WritePng(std::string(g_shotDir) + "/" + name + ".png",
                 g_window->drawableWidth(), g_window->drawableHeight(), rgb, err);
    }
    const RenderStats& s = g_window->renderer().stats();
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["shadowDrawCalls"] = s.shadowDrawCalls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["shadowTriangles"] = static_cast<double>(s.shadowTriangles);
    state.counters["objects"] = s.instances;
    state.counters["culled"] = s.culled;
    state.counters["allocsPerFrame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_EmptyScene(benchmark::State& state) {
    Runtime rt;
    AddCamera(Vec3(0, 2, 0), Vec3(0, 2, 10));
    RunFrames(state, rt, "empty");
}

void CityFrames(benchmark::State& state, bool night, bool overview, const char* name) {
    Runtime rt;
    if (overview) AddCamera(Vec3(0, 250, -380), Vec3(0, 0, 0));
    else AddCamera(Vec3(-294, 1.7f, -250), Vec3(-294, 1.7f, 0));  // a player's eye down a street
    BuildStandInCity();
    if (night) DirectionalLight::current()->night = true;
    RunFrames(state, rt, name);
}
void BM_CityStreetDay(benchmark::State& state) { CityFrames(state, false, false, "street-day"); }
void BM_CityStreetNight(benchmark::State& state) { CityFrames(state, true, false, "street-night"); }
void BM_CityOverview(benchmark::State& state) { CityFrames(state, false, true, "overview"); }
void BM_CityStreetNoShadows(benchmark::State& state) {
    g_window->renderer().settings.shadows = false;
    CityFrames(state, false, false, "street-no-shadows");
    g_window->renderer().settings.shadows = true;
}

}  // namespace

BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetDay)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetNight)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityStreetNoShadows)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CityOverview)->Unit(benchmark::kMillisecond)->MinTime(2);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Log::SetConsole(false);
    VirtualDisplay display;
    std::string error;
    // Always the software renderer on a private display, so figures compare across machines.
    if (!display.Start(1280, 720, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    GameWindow window;
    WindowOptions o;
    o.width = 1280;
    o.height = 720;
    if (window.Open(o) != kWindowOk) return 1;
    std::printf("OpenGL %s on %s, %dx%d\n", window.glVersion().c_str(), window.glRenderer().c_str(),
                window.drawableWidth(), window.drawableHeight());
    g_window = &window;
    g_shotDir = std::getenv("COURIER_BENCH_FRAMES");
    benchmark::RunSpecifiedBenchmarks();
    g_window = nullptr;
    window.Close();
    benchmark::Shutdown();
    return 0;
}
