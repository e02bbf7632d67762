/*
 * Turns the command line into an AppOptions and holds the help text. ParseOptions walks argv once,
 * checks each value as it meets it and stops at the first error, whose text it returns for the
 * caller to print. Arguments it does not recognise go to the window-option parser, and only what
 * that disowns is reported as unknown. Rules that involve several options are applied after the
 * walk, so the order in which they were typed does not matter.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {
// Accepts the text only if strtod consumes all of it, so "1.5s" fails, and only if the result is
// finite, so "inf", "nan" and "1e999" fail too. The copy supplies the terminating zero that strtod
// needs and a string_view does not promise. A refused value may still have been written to out.
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const std::string tmp(s);
    out = std::strtod(tmp.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}
// from_chars takes no sign for an unsigned type, so "-1" and "+1" are refused. "12x" fails because
// parsing stops before the end, and a number above the 64-bit range fails through ec.
bool ParseU64(std::string_view s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Wrapping the first literal in std::string makes each + a string concatenation. The exit codes
// listed here are plain text and have to be kept in step with AppExit by hand.
std::string UsageText() {
    return std::string( "usage: courier [options]\n"
           "       courier [--data-dir DIR] prefs list | get KEY | set KEY int|float|string VALUE | delete KEY\n"
           "options:\n"
           "  --headless          run without a window or audio device\n"
           "  --fast              virtual clock: run as fast as the machine goes (headless)\n"
           "  --seconds N         stop after N seconds of game time\n"
           "  --data-dir DIR      where saves live (default $XDG_DATA_HOME/courier or ~/.local/share/courier)\n"
           "  --seed N            seed the game's random numbers\n"
           "  --log FILE          also write the log to FILE, each line starting with the game time\n"
           "  --script FILE       play scripted input from FILE\n"
           "  --services FILE     settings of the local services (see the README)\n"
           "  --network MODE      online or offline, instead of asking the machine's interfaces\n"
           "  --memory LEVEL      ok, approaching or critical, instead of measuring\n"
           "  --remote-config FILE  the remote-configuration values (default DATA_DIR/remote_config.json)\n"
           "  --ui-dump T FILE    write what the UI shows at game time T to FILE, a line per element (repeatable)\n"
           "  --help              this text\n"
           "window options (a headless run takes --quit-after; it draws no frames, so refuses --screenshot):\n") +
           engine::render::WindowOptionsUsage() +
           "exit codes:\n"
           "  0  the run ended normally (a prefs command did what it was asked)\n"
           "  1  the run failed: a script line could not run, the log file cannot be written;\n"
           "     prefs: no such key, the change could not be saved, the store cannot be read\n"
           "  2  a bad command line: an unknown option or value, a script file that cannot be read or parsed\n"
           "  3  another game is running on the data directory\n"
           "  4  no display to open a window on (use --headless)\n"
           "  5  the display gives no OpenGL 3.3\n"
           "  6  the renderer could not start\n"
           "  7  the run finished but a screenshot could not be written\n";
}

std::optional<std::string> ParseOptions(int argc, char** argv, AppOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // True when n more arguments follow the option. It is tested first in each condition, so
        // argv is not read past its end. It does not look at what follows: "--log --fast" logs to
        // a file called "--fast".
        auto need = [&](int n) -> bool { return i + n < argc; };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--seconds") {
            if (!need(1) || !ParseDouble(argv[i + 1], o.seconds) || o.seconds < 0)
                return "--seconds needs a number of seconds";
            ++i;
        } else if (a == "--data-dir") {
            if (!need(1) || std::string_view(argv[i + 1]).empty()) return "--data-dir needs a directory";
            o.dataDir = argv[++i];
        } else if (a == "--seed") {
            // Parsed into a local first because o.seed is an optional that stays empty unless a
            // valid seed was given.
            uint64_t s = 0;
            if (!need(1) || !ParseU64(argv[i + 1], s)) return "--seed needs a whole number";
            o.seed = s;
            ++i;
        } else if (a == "--log") {
            if (!need(1)) return "--log needs a file";
            o.logFile = argv[++i];
        } else if (a == "--script") {
            if (!need(1)) return "--script needs a file";
            o.script = argv[++i];
        } else if (a == "--services") {
            if (!need(1)) return "--services needs a file";
            o.servicesFile = argv[++i];
        } else if (a == "--network") {
            // A missing value becomes an empty view, which matches neither word, so one test
            // covers both a missing and a wrong value.
            const std::string_view v = need(1) ? std::string_view(argv[i + 1]) : std::string_view();
            if (v != "online" && v != "offline") return "--network needs online or offline";
            o.network = argv[++i];
        } else if (a == "--memory") {
            const std::string_view v = need(1) ? std::string_view(argv[i + 1]) : std::string_view();
            if (v != "ok" && v != "approaching" && v != "critical") return "--memory needs ok, approaching or critical";
            o.memory = argv[++i];
        } else if (a == "--remote-config") {
            if (!need(1)) return "--remote-config needs a file";
            o.remoteConfig = argv[++i];
        } else if (a == "--ui-dump") {
            double t = 0;
            if (!need(2) || !ParseDouble(argv[i + 1], t) || t < 0 || std::string_view(argv[i + 2]).empty())
                return "--ui-dump needs a game time and a file";
            // Repeated dumps add up, whereas a second --seconds or --log replaces the first.
            o.uiDumps.emplace_back(t, argv[i + 2]);
            i += 2;
        } else if (a == "prefs") {
            // Everything after "prefs" belongs to the subcommand, so --data-dir has to come before
            // it: in "prefs list --data-dir D" the last two words are passed on as prefs
            // arguments.
            o.prefs = true;
            for (int j = i + 1; j < argc; ++j) o.prefsArgs.emplace_back(argv[j]);
            break;
        } else {
            std::string err;
            switch (engine::render::ParseWindowOption(argc, argv, i, o.window, err)) {
                case engine::render::OptionResult::Taken: break;
                case engine::render::OptionResult::Error: return err;
                case engine::render::OptionResult::NotMine: return "unknown option '" + std::string(a) + "'";
            }
        }
    }
    if (o.headless) {
        // A headless run has a game clock and no frames: the end time works, a picture cannot.
        if (!o.window.screenshots.empty() || o.window.quitAfterScreenshots)
            return "--screenshot needs a window; a headless run draws no frames";
        // Folds --quit-after into the one end time that the headless loop reads. With --seconds 10
        // and --quit-after 5 the run ends at 5; with --seconds unset (-1) it also ends at 5.
        if (o.window.quitAfter >= 0) o.seconds = o.seconds < 0 ? o.window.quitAfter : std::min(o.seconds, o.window.quitAfter);
    }
    return std::nullopt;
}
