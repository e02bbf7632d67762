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

}  // namespace engine
