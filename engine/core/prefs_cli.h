#pragma once
// The prefs subcommand: inspects and repairs a store from the command line.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/prefs.h"

namespace engine {

// args: list | get KEY | set KEY int|float|string VALUE | delete KEY
// Exit codes: 0 done; 1 no such key, or the change could not be saved; 2 bad usage or value.
// list prints "KEY<TAB>kind<TAB>VALUE" per key, sorted, with tabs, newlines, backslashes and other
// control characters escaped; get prints the value as it is.
int RunPrefsCommand(PrefStore& store, const std::vector<std::string>& args, std::ostream& out,
                    std::ostream& err);

// The subcommand on the store of dataDir. list and get only read: they create, move and change no
// file (a damaged store is reported, exit 1, and left for the game to move aside). set and delete
// hold the data directory's lock while they work and refuse while a game runs on it (exit 3).
int RunPrefsCommandIn(const std::string& dataDir, const std::vector<std::string>& args, std::ostream& out,
                      std::ostream& err);
inline constexpr int kExitDataDirBusy = 3;

}  // namespace engine
