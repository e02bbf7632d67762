#pragma once
// The windowed run: an SDL2 window with an OpenGL 3.3 core context, the frame loop, scene and UI drawing,
// and timed screenshots.
#include <memory>
#include <string>

#include "engine/assembly/engine.h"
#include "engine/render/renderer.h"
#include "engine/render/window_options.h"

namespace engine::render {

// Exit codes of RunWindowed; they are the game's exit codes too, so none shares a number with the
// app's own (1 a failed run, 2 a bad command line, 3 a data directory in use).
enum WindowExit : int {
    kWindowOk = 0,
    kWindowNoDisplay = 4,     // no display to open a window on (use --headless)
    kWindowNoOpenGL33 = 5,    // the display cannot give an OpenGL 3.3 core context
    kWindowRendererFailed = 6,
    kWindowScreenshotFailed = 7,  // the run finished but a requested screenshot could not be written
};

// What one run measured (for benchmarks and tests).
struct WindowRunReport {
    int exitCode = kWindowOk;
    uint64_t frames = 0;
    double wallSeconds = 0;          // time spent in the loop
    double renderSeconds = 0;        // of which drawing (scene, UI, buffer swap)
    RenderStats lastFrame;           // the last drawn frame's counts
    int screenshotsWritten = 0;
    int screenshotsFailed = 0;
    std::string glVersion, glRenderer;
};

class MiniMapPainter;
class WorldCanvasPainter;
class Painter;
class UiPainter;

// The window, its GL context, the renderers and the screenshot writer. RunWindowed drives one; benchmarks
// and tests may drive one frame at a time.
class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and starts the renderers; on failure prints one line and returns a WindowExit code.
    int Open(const WindowOptions& options);
    bool open() const;
    void Close();

    // Handles the window's events and feeds the engine's input and UI; false once the window was asked
    // to close. While minimised the engine is paused and Frame should not be called.
    bool PumpEvents(Engine& engine);
    bool minimised() const;
    // Steps the engine by dt; its render stage draws the frame (scene, UI, overlay) and takes the
    // screenshots now due. The window stays the engine's renderer until it closes or the engine goes.
    void Frame(Engine& engine, float dt);
    // Draws the current state without stepping; finish waits for the GPU to be done.
    void Draw(float dt, bool finish);
    // Waits until the GPU has done all the work sent so far (benchmarks).
    void Finish();
    // Logs the screenshots written or failed since the last call.
    void ReportScreenshots(WindowRunReport& report);
    // Waits for queued screenshots to be written.
    void FlushScreenshots(WindowRunReport& report);
    bool screenshotsPending() const;

    SceneRenderer& renderer();
    MiniMapPainter& minimap();
    WorldCanvasPainter& worldCanvases();
    Painter& painter();
    UiPainter& uiPainter();
    int drawableWidth() const;
    int drawableHeight() const;
    const std::string& glVersion() const;
    const std::string& glRenderer() const;

    struct State;

private:
    // Pointer, touch and key events: the UI first, then the game's input.
    void RouteEvent(Engine& engine, const void* sdlEvent);
    void UpdateInputSize(Engine& engine);
    // F11 and --fullscreen: the whole display, and back to the window it was.
    void SetFullScreen(bool on);
    void Attach(Engine& engine);
    void RenderStage(float dt);
    void PaintUi();
    std::unique_ptr<State> s_;
};

// Opens the window and runs the engine's frame loop until the game quits, the window closes, or the
// options end it. Failures to start print one line to standard error.
int RunWindowed(const WindowOptions& options, Engine& engine);
int RunWindowed(const WindowOptions& options, Engine& engine, WindowRunReport& report);

// Convenience for whole-game screenshot tests: runs the engine windowed on a virtual clock of
// frameTime per frame for the given game seconds, saving each screenshot on the way.
WindowRunReport RunWindowedFor(Engine& engine, double gameSeconds, std::vector<ScreenshotRequest> screenshots,
                               int width = 640, int height = 360, float frameTime = 1.0f / 30.0f);

}  // namespace engine::render
