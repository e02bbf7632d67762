#pragma once
// Command-line options of the courier executable.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/window_options.h"

struct AppOptions {
    bool headless = false;
    bool fast = false;
    double seconds = -1;  // stop after this much game time; < 0 runs until quit
    std::string dataDir;
    std::optional<uint64_t> seed;
    std::string logFile;
    std::string script;
    // Services: a settings file, the network and memory cases, the remote-configuration file.
    std::string servicesFile;
    std::string network;
    std::string memory;
    std::string remoteConfig;
    std::vector<std::pair<double, std::string>> uiDumps;  // --ui-dump T FILE: what the UI shows at game time T
    engine::render::WindowOptions window;  // --screenshot, --window and the other window options
    bool help = false;
    std::vector<std::string> prefsArgs;  // after the "prefs" subcommand
    bool prefs = false;
};

// Parses argv; on failure returns the reason and leaves opts partly filled.
std::optional<std::string> ParseOptions(int argc, char** argv, AppOptions& opts);
std::string UsageText();
