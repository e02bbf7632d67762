#pragma once
// What the windowed run is asked to do, and the command-line options that set it.
#include <string>
#include <vector>

namespace engine::render {

struct ScreenshotRequest {
    double time = 0;  // game time in seconds
    std::string path;
};

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title;  // the window caption (the app names its game)
    std::vector<ScreenshotRequest> screenshots;
    // > 0: every frame advances the game by exactly this much (a virtual clock, for captures under Xvfb);
    // the loop then runs as fast as it can.
    float fixedFrameTime = 0;
    // >= 0: the run ends once the game time reaches it.
    double quitAfter = -1;
    // The run ends after the last screenshot is taken.
    bool quitAfterScreenshots = false;
    bool debugOverlay = false;    // the renderer's own figures, top right
    bool diagnostics = false;     // the UI's diagnostic canvases (the frame-rate box)
    bool colliderLines = false;  // physics debug outlines
    bool shadows = true;
};

enum class OptionResult { NotMine, Taken, Error };

// Reads one option at argv[i] (and its values, advancing i past them):
//   --screenshot T FILE   (repeatable)   --window WxH   --fullscreen   --frame-time S
//   --quit-after T   --exit-after-screenshots   --debug-overlay   --no-shadows
// NotMine leaves i alone; Error fills error with a one-line reason.
OptionResult ParseWindowOption(int argc, char** argv, int& i, WindowOptions& options, std::string& error);

// One line per option, for the app's usage text.
const char* WindowOptionsUsage();

}  // namespace engine::render
