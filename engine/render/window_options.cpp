/*
 * Turns command-line arguments into WindowOptions, one option per call. ParseWindowOption compares
 * the argument at i with the names it knows, checks the values with the two strict number parsers
 * and only then writes the fields, so a rejected option leaves the options unchanged. On success i
 * rests on the last value used, so a caller's usual ++i reaches the next argument. The usage text
 * is kept by hand and has to change with the parser.
 */
#include "engine/render/window_options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace engine::render {

namespace {

// The whole text has to be a finite number. from_chars stops at the first character it cannot use,
// so p == end is what refuses "1.5s", and isfinite refuses "inf" and "nan", which from_chars
// accepts. A NaN would slip through the callers' range tests, as its comparisons are false.
bool ParseDouble(std::string_view s, double& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// Decimal only, and again the whole text; a number too big for int comes back as an error instead
// of wrapping. A minus sign is accepted, so the caller checks the range.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// Both limits are inclusive. The --window error message spells them out as text, so change them
// together.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 16384;

}  // namespace

OptionResult ParseWindowOption(int argc, char** argv, int& i, WindowOptions& o, std::string& error) {
    const std::string_view arg = argv[i];
    // The last value must lie inside argv: with argc 4 and i 2, one value passes (3 < 4) and two
    // fail (4 < 4).
    auto need = [&](int count) {
        if (i + count < argc) return true;
        error = std::string(arg) + " needs " + (count == 1 ? "a value" : std::to_string(count) + " values");
        return false;
    };
    if (arg == "--screenshot") {
        if (!need(2)) return OptionResult::Error;
        double t = 0;
        if (!ParseDouble(argv[i + 1], t) || t < 0) {
            error = std::string("--screenshot: not a game time in seconds: ") + argv[i + 1];
            return OptionResult::Error;
        }
        if (std::strlen(argv[i + 2]) == 0) {
            error = "--screenshot: empty file name";
            return OptionResult::Error;
        }
        o.screenshots.push_back({t, argv[i + 2]});
        i += 2;
        return OptionResult::Taken;
    }
    if (arg == "--window") {
        if (!need(1)) return OptionResult::Error;
        const std::string_view v = argv[i + 1];
        // "1280x720" splits at index 4 into 1280 and 720; in "1280x720x2" the second part is
        // "720x2", which ParseInt refuses.
        const size_t x = v.find_first_of("xX");
        int w = 0, h = 0;
        if (x == std::string_view::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
            w < kMinSide || h < kMinSide || w > kMaxSide || h > kMaxSide) {
            error = "--window: expected WIDTHxHEIGHT between 64 and 16384, got " + std::string(v);
            return OptionResult::Error;
        }
        o.width = w;
        o.height = h;
        i += 1;
        return OptionResult::Taken;
    }
    if (arg == "--frame-time") {
        if (!need(1)) return OptionResult::Error;
        double s = 0;
        if (!ParseDouble(argv[i + 1], s) || s <= 0 || s > 1) {
            error = std::string("--frame-time: expected seconds in (0, 1], got ") + argv[i + 1];
            return OptionResult::Error;
        }
        o.fixedFrameTime = static_cast<float>(s);
        i += 1;
        return OptionResult::Taken;
    }
    if (arg == "--quit-after") {
        if (!need(1)) return OptionResult::Error;
        double t = 0;
        // Zero is valid here: the default of -1, not 0, stands for no time limit.
        if (!ParseDouble(argv[i + 1], t) || t < 0) {
            error = std::string("--quit-after: not a game time in seconds: ") + argv[i + 1];
            return OptionResult::Error;
        }
        o.quitAfter = t;
        i += 1;
        return OptionResult::Taken;
    }
    if (arg == "--fullscreen") {
        o.fullscreen = true;
        return OptionResult::Taken;
    }
    if (arg == "--exit-after-screenshots") {
        o.quitAfterScreenshots = true;
        return OptionResult::Taken;
    }
    if (arg == "--debug-overlay") {
        o.debugOverlay = true;
        return OptionResult::Taken;
    }
    if (arg == "--frame-rate") {
        o.diagnostics = true;
        return OptionResult::Taken;
    }
    if (arg == "--collider-lines") {
        o.colliderLines = true;
        return OptionResult::Taken;
    }
    if (arg == "--no-shadows") {
        o.shadows = false;
        return OptionResult::Taken;
    }
    // i, the options and error are untouched, so the caller can try the same argument elsewhere.
    return OptionResult::NotMine;
}

const char* WindowOptionsUsage() {
    return "  --window WxH           window size in pixels (default 1280x720)\n"
           "  --fullscreen           start in full screen (F11 toggles)\n"
           "  --screenshot T FILE    save the frame at game time T seconds as PNG (repeatable)\n"
           "  --frame-time S         advance the game by exactly S seconds per frame\n"
           "  --quit-after T         end the run at game time T seconds\n"
           "  --exit-after-screenshots  end the run once the last screenshot is saved\n"
           "  --frame-rate           show the frame-rate box, top left (F2 toggles)\n"
           "  --debug-overlay        show frame time, draw calls and triangles, top right (F3 toggles)\n"
           "  --no-shadows           draw without the shadow map\n"
           "  --collider-lines       outline the physics colliders (F4 toggles)\n";
}

}  // namespace engine::render
