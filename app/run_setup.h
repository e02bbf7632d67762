#pragma once
// What a run needs before the game starts: its data directory, held alone, and a safe log file.
#include <optional>
#include <string>

#include "engine/core/data_dir.h"
#include "options.h"

// The game's exit codes (the windowed run adds its own, 4 and up; see --help).
enum AppExit : int {
    kExitOk = 0,
    kExitFailed = 1,   // the run failed: a script line could not run; prefs: no key, not saved, unreadable
    kExitUsage = 2,    // a bad command line, a script file that cannot be read or parsed
    kExitDataDirBusy = 3,  // another game is running on the data directory
};

// The directory named by --data-dir, or the default one.
std::string DataDirOf(const AppOptions& o);

// Makes the data directory (0700), takes its lock and opens the log file. On failure prints one line
// and returns the exit code.
std::optional<int> PrepareRun(const AppOptions& o, const std::string& dataDir, engine::DataDirLock& lock);
