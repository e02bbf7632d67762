/*
 * Gets the data directory, its lock and the log file ready, in that order, before the engine is
 * made. An empty result means the run may go on; a number is the exit code to end with.
 */
#include "run_setup.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/prefs_cli.h"

// Code that includes only the engine's header can return its constant, so both must be the same
// number.
static_assert(kExitDataDirBusy == engine::kExitDataDirBusy);

std::string DataDirOf(const AppOptions& o) {
    return o.dataDir.empty() ? engine::DefaultDataDir("courier") : o.dataDir;
}

std::optional<int> PrepareRun(const AppOptions& o, const std::string& dataDir, engine::DataDirLock& lock) {
    std::string why;
    // Failure here only warns, and the game runs on without saving.
    if (!engine::CreatePrivateDirs(dataDir, why))
        std::fprintf(stderr, "courier: cannot create the data directory %s; progress is not saved\n", why.c_str());
    // Two games on one directory would each write back their own copy over the other's.
    if (lock.Acquire(dataDir, why) == engine::DataDirLock::Result::Busy) {
        std::fprintf(stderr, "courier: %s; only one game can use it at a time\n", why.c_str());
        return kExitDataDirBusy;
    }
    if (o.logFile.empty()) return std::nullopt;
    // Checked before opening, since log text written into a store file would damage the saves.
    if (engine::IsStoreFile(o.logFile, dataDir)) {
        std::fprintf(stderr, "courier: --log %s names a file of the save store; choose another file\n",
                     o.logFile.c_str());
        return kExitUsage;
    }
    if (!engine::Log::OpenFile(o.logFile)) {
        std::fprintf(stderr, "courier: cannot write the log file %s\n", o.logFile.c_str());
        return kExitFailed;
    }
    return std::nullopt;
}
