// courier: the game's executable. Headless runs use a virtual clock; windowed runs open a window.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <thread>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/prefs_cli.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/render/window.h"
#include "gameplay/Scenes.h"
#include "options.h"

namespace {

std::string PrepareDataDir(const AppOptions& o) {
    std::string dir = o.dataDir.empty() ? engine::DefaultDataDir("courier") : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "courier: cannot create the data directory %s: %s\n", dir.c_str(),
                         ec.message().c_str());
    return dir;
}

// Runs the loop headless: real time paced to the target frame rate, or as fast as possible.
int RunHeadless(const AppOptions& o, engine::Runtime& rt) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!rt.quitRequested && (o.seconds < 0 || rt.gameTime() + 1e-9 < o.seconds)) {
        const int fps = rt.targetFrameRate > 0 ? rt.targetFrameRate : 60;
        const float frameDt = 1.0f / static_cast<float>(fps);
        if (o.fast) {
            rt.Step(frameDt);
            continue;
        }
        const auto next = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frameDt));
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        rt.Step(static_cast<float>(std::chrono::duration<double>(now - last).count()));
        last = now;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions opts;
    if (auto err = ParseOptions(argc, argv, opts)) {
        std::fprintf(stderr, "courier: %s\n%s", err->c_str(), UsageText().c_str());
        return 2;
    }
    if (opts.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    const std::string dataDir = PrepareDataDir(opts);
    const std::string storePath = (std::filesystem::path(dataDir) / "prefs.db").string();
    if (opts.prefs) {
        auto store = engine::MakeSqliteStore(storePath);
        return engine::RunPrefsCommand(*store, opts.prefsArgs, std::cout, std::cerr);
    }
    if (!opts.logFile.empty() && !engine::Log::OpenFile(opts.logFile)) {
        std::fprintf(stderr, "courier: cannot write the log file %s\n", opts.logFile.c_str());
        return 1;
    }
    engine::Random::Seed(opts.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));

    // Outlives the engine that plays it.
    std::unique_ptr<engine::InputScriptPlayer> script;
    if (!opts.script.empty()) {
        auto parsed = engine::LoadInputScript(opts.script);
        if (!parsed.ok()) {
            std::fprintf(stderr, "courier: %s: %s\n", opts.script.c_str(), parsed.error->ToString().c_str());
            return 2;
        }
        script = std::make_unique<engine::InputScriptPlayer>(std::move(parsed.script));
    }
    engine::EngineOptions eo;
    eo.prefs = engine::MakeSqliteStore(storePath);
    eo.script = script.get();
    engine::Engine eng = opts.headless ? engine::Engine::Headless(std::move(eo)) : engine::Engine::Windowed(std::move(eo));
    content::StartGame();
    int rc = 0;
    if (opts.headless) {
        rc = RunHeadless(opts, eng.runtime());
    } else {
        engine::render::WindowOptions w = opts.window;
        w.title = "Courier";
        if (opts.seconds >= 0) w.quitAfter = opts.seconds;
        if (opts.fast && w.fixedFrameTime <= 0) w.fixedFrameTime = 1.0f / 60.0f;
        rc = engine::render::RunWindowed(w, eng);
    }
    if (script && script->failed()) {
        std::fprintf(stderr, "courier: %s: %s\n", opts.script.c_str(), script->error()->ToString().c_str());
        rc = 1;
    }
    engine::Log::OpenFile("");
    return rc;
}
