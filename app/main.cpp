// courier: the game's executable. Headless runs use a virtual clock; windowed runs open a window.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/prefs_cli.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/render/window.h"
#include "engine/services/services.h"
#include "engine/ui/ui_dump.h"
#include "gameplay/Scenes.h"
#include "services/ServicesRoot.h"
#include "options.h"
#include "run_setup.h"

namespace {

// The services' settings: those built into the game, then the data directory's file, then --services, then the
// single options. False (with the reason printed) when a file is unreadable or invalid.
bool InstallServices(const AppOptions& o, const std::string& dataDir) {
    // Each merge writes into this one Settings object, so the order of the calls sets the
    // precedence: a later source is applied over what an earlier one left.
    engine::services::Settings s;
    s.dataDir = dataDir;
    std::string error;
    if (!engine::services::MergeSettingsJson(content::ServiceSettingsJson(), s, error)) {
        std::fprintf(stderr, "courier: built-in services.json: %s\n", error.c_str());
        return false;
    }
    // The second entry is empty unless --services was given, and an empty name is skipped.
    for (const std::string& file : {(std::filesystem::path(dataDir) / "services.json").string(), o.servicesFile}) {
        if (file.empty()) continue;
        if (!engine::services::MergeSettingsFile(file, s, error)) {
            std::fprintf(stderr, "courier: %s\n", error.c_str());
            return false;
        }
    }
    // A file named on the command line has to exist, so a mistyped path ends the run here with a
    // message.
    if (!o.servicesFile.empty() && !std::filesystem::exists(o.servicesFile)) {
        std::fprintf(stderr, "courier: cannot open %s\n", o.servicesFile.c_str());
        return false;
    }
    // An empty string means the option was not given, and the value from the files stays. These
    // lines follow the merges so that the command line wins.
    if (!o.network.empty()) s.network = o.network;
    if (!o.memory.empty()) s.memory = o.memory;
    if (!o.remoteConfig.empty()) s.remoteConfigFile = o.remoteConfig;
    engine::services::Services::Install(std::move(s));
    return true;
}

// Writes what the UI shows into a file once the game time reaches each requested time, after the
// frame's layout.
class UiDumper : public engine::System {
public:
    explicit UiDumper(std::vector<std::pair<double, std::string>> dumps) : dumps_(std::move(dumps)) {
        // Run walks the list with a single index, so it must be in time order. The stable sort
        // keeps dumps with equal times in command-line order.
        std::stable_sort(dumps_.begin(), dumps_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    void Run(engine::Stage, float) override {
        // Several dumps can fall due in one frame: if the time goes from 1.9 to 3.1, those for 2
        // and 3 are both written now and show the same UI. The 1e-9 absorbs rounding in the clock.
        while (next_ < dumps_.size() && engine::Time::time() + 1e-9 >= dumps_[next_].first) {
            // The index moves on before the write, so a failed dump is reported once, is not
            // retried and leaves the exit code alone.
            const auto& [at, file] = dumps_[next_++];
            std::ofstream out(file);
            out << engine::DumpUI(engine::Engine::Current().ui());
            if (!out) std::fprintf(stderr, "courier: cannot write the UI dump %s\n", file.c_str());
        }
    }

private:
    std::vector<std::pair<double, std::string>> dumps_;
    size_t next_ = 0;
};

// Runs the loop headless: real time paced to the target frame rate, or as fast as possible.
int RunHeadless(const AppOptions& o, engine::Runtime& rt) {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!rt.quitRequested && (o.seconds < 0 || rt.gameTime() + 1e-9 < o.seconds)) {
        // The rate is read again for each frame, so a change applies from the next one. Zero or
        // less falls back to 60, a step of about 0.0167 s.
        const int fps = rt.targetFrameRate > 0 ? rt.targetFrameRate : 60;
        const float frameDt = 1.0f / static_cast<float>(fps);
        if (o.fast) {
            rt.Step(frameDt);
            continue;
        }
        const auto next = last + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(frameDt));
        std::this_thread::sleep_until(next);
        const auto now = clock::now();
        // The step gets the time that really passed, oversleep included. The next deadline counts
        // from this wake-up, so waking 5 ms late moves it by 5 ms instead of shortening the next
        // frame to catch up.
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
        return kExitUsage;
    }
    if (opts.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    const std::string dataDir = DataDirOf(opts);
    // A prefs command returns before this function takes the lock, opens a log or makes an engine.
    if (opts.prefs) return engine::RunPrefsCommandIn(dataDir, opts.prefsArgs, std::cout, std::cerr);
    engine::DataDirLock lock;  // held until the process ends
    if (auto rc = PrepareRun(opts, dataDir, lock)) return *rc;
    const std::string storePath = (std::filesystem::path(dataDir) / "prefs.db").string();
    // The fallback seed is the time in whole seconds, so two unseeded runs started within the same
    // second share it.
    engine::Random::Seed(opts.seed.value_or(static_cast<uint64_t>(std::time(nullptr))));
    if (!InstallServices(opts, dataDir)) return kExitUsage;

    // Outlives the engine that plays it.
    std::unique_ptr<engine::InputScriptPlayer> script;
    // The script is parsed before the engine is made, so a bad one ends the run without opening a
    // window.
    if (!opts.script.empty()) {
        auto parsed = engine::LoadInputScript(opts.script);
        if (!parsed.ok()) {
            std::fprintf(stderr, "courier: %s: %s\n", opts.script.c_str(), parsed.error->ToString().c_str());
            return kExitUsage;
        }
        script = std::make_unique<engine::InputScriptPlayer>(std::move(parsed.script));
    }
    engine::EngineOptions eo;
    eo.prefs = engine::MakeSqliteStore(storePath);
    eo.script = script.get();
    engine::Engine eng = opts.headless ? engine::Engine::Headless(std::move(eo)) : engine::Engine::Windowed(std::move(eo));
    UiDumper dumper(opts.uiDumps);
    // The runtime is handed a plain pointer, so dumper has to stay alive for as long as frames
    // run.
    eng.runtime().Schedule(engine::Stage::AfterLateFrame, &dumper);
    content::StartGame();
    int rc = 0;
    if (opts.headless) {
        rc = RunHeadless(opts, eng.runtime());
    } else {
        engine::render::WindowOptions w = opts.window;
        w.title = "Courier";
        // The earlier end wins: --seconds 10 with --quit-after 5 stops at 5, and --seconds 10
        // alone stops at 10.
        if (opts.seconds >= 0) w.quitAfter = w.quitAfter < 0 ? opts.seconds : std::min(w.quitAfter, opts.seconds);
        if (opts.fast && w.fixedFrameTime <= 0) w.fixedFrameTime = 1.0f / 60.0f;
        rc = engine::render::RunWindowed(w, eng);
    }
    // A script failure replaces whatever code the loop returned, even a window or screenshot
    // error.
    if (script && script->failed()) {
        std::fprintf(stderr, "courier: %s: %s\n", opts.script.c_str(), script->error()->ToString().c_str());
        rc = kExitFailed;
    }
    engine::services::Services::Get().Flush();
    engine::Log::OpenFile("");
    return rc;
}
