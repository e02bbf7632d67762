/*
 * Checks how command-line arguments become WindowOptions and how a bad value ends the reading.
 * Both tests pass a list of strings through Parse, which walks it as a program's main would and
 * gathers the options, the arguments the parser declines and the first error. One test reads a
 * full, valid line; the other runs short bad lines one at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/window_options.h"

namespace engine::render {
namespace {

struct Parsed {
    WindowOptions options;
    std::string error;
    bool ok = true;
    std::vector<std::string> rest;
};

// The char pointers in argv point into args, which is why args is a local copy that lives until
// Parse returns; rest makes strings of its own.
Parsed Parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    const int argc = static_cast<int>(argv.size());
    // ParseWindowOption moves i past the values it takes, so "800x600" after "--window" never
    // comes round as an argument of its own.
    for (int i = 0; i < argc; ++i) {
        const OptionResult r = ParseWindowOption(argc, argv.data(), i, p.options, p.error);
        if (r == OptionResult::Error) {
            p.ok = false;
            break;
        }
        if (r == OptionResult::NotMine) p.rest.push_back(argv[i]);
    }
    return p;
}

TEST(WindowOptionsTest, ReadsSizesScreenshotsAndLeavesOthers) {
    const Parsed p = Parse({"--window", "800x600", "--screenshot", "1.5", "a.png", "--headless", "--screenshot",
                            "0", "b.png", "--fullscreen", "--frame-time", "0.02", "--quit-after", "3",
                            "--exit-after-screenshots"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.options.width, 800);
    EXPECT_EQ(p.options.height, 600);
    ASSERT_EQ(p.options.screenshots.size(), 2u);
    EXPECT_DOUBLE_EQ(p.options.screenshots[0].time, 1.5);
    EXPECT_EQ(p.options.screenshots[0].path, "a.png");
    EXPECT_EQ(p.options.screenshots[1].path, "b.png");
    EXPECT_TRUE(p.options.fullscreen);
    EXPECT_FLOAT_EQ(p.options.fixedFrameTime, 0.02f);
    EXPECT_DOUBLE_EQ(p.options.quitAfter, 3.0);
    EXPECT_TRUE(p.options.quitAfterScreenshots);
    EXPECT_EQ(p.rest, std::vector<std::string>{"--headless"});
}

TEST(WindowOptionsTest, BadValuesAreOneLineErrors) {
    // "nan" needs its own entry because it compares false with any bound, so a plain "less than 0"
    // test would let it through.
    const std::vector<std::vector<std::string>> bad = {
        {"--window"},
        {"--window", "800"},
        {"--window", "800x"},
        {"--window", "x600"},
        {"--window", "10x10"},
        {"--window", "800x600x2"},
        {"--window", "-800x600"},
        {"--window", "99999999999x600"},
        {"--screenshot", "1"},
        {"--screenshot", "soon", "a.png"},
        {"--screenshot", "-1", "a.png"},
        {"--screenshot", "nan", "a.png"},
        {"--screenshot", "1", ""},
        {"--frame-time", "0"},
        {"--frame-time", "5"},
        {"--quit-after", "x"},
    };
    for (const auto& args : bad) {
        const Parsed p = Parse(args);
        EXPECT_FALSE(p.ok) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_FALSE(p.error.empty());
        EXPECT_EQ(p.error.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::render
