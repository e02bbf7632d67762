#pragma once
// The main of a windowed benchmark program: the registered benchmarks run with a 1280x720 window on a
// private virtual display, always Mesa's software renderer, so figures compare across machines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"

// window points at the open window while the benchmarks run, and is none again afterwards.
inline int RunWindowedBenchmarks(int argc, char** argv, const char* program, engine::render::GameWindow*& window) {
    benchmark::Initialize(&argc, argv);
    engine::Log::SetConsole(false);
    engine::render::VirtualDisplay display;
    std::string error;
    if (!display.Start(1280, 720, error)) {
        std::fprintf(stderr, "%s: %s\n", program, error.c_str());
        return 1;
    }
    engine::render::GameWindow open;
    engine::render::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    if (open.Open(o) != engine::render::kWindowOk) return 1;
    std::printf("OpenGL %s on %s, %dx%d\n", open.glVersion().c_str(), open.glRenderer().c_str(),
                open.drawableWidth(), open.drawableHeight());
    window = &open;
    benchmark::RunSpecifiedBenchmarks();
    window = nullptr;
    open.Close();
    benchmark::Shutdown();
    return 0;
}
