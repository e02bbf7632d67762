#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/gl.h"
#include "engine/render/painter.h"
#include "engine/render/screenshot.h"

namespace engine::render {

namespace {

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

struct SdlVideo {
    bool ok = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~SdlVideo() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (ok) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void SetCoreAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::string GlString(GLenum what) {
    const GLubyte* s = glGetString(what);
    return s ? reinterpret_cast<const char*>(s) : "unknown";
}

// The version a context below 3.3 core offers, found with a plain context.
std::string OfferedVersion(SDL_Window* window) {
    SDL_GL_ResetAttributes();
    SDL_GLContext c = SDL_GL_CreateContext(window);
    if (!c) return "none";
    std::string v = GlString(GL_VERSION);
    SDL_GL_DeleteContext(c);
    return v;
}

// A real display only: SDL would otherwise fall back to its offscreen driver and "succeed" with no window
// anyone can see. An explicit SDL_VIDEODRIVER is respected.
bool InitVideo() {
    if (std::getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const char* candidates[2] = {};
    int n = 0;
    if (std::getenv("DISPLAY")) candidates[n++] = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) candidates[n++] = "wayland";
    for (int i = 0; i < n; ++i) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, candidates[i]);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    if (n == 0) SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

class FramePacer {
public:
    void Wait(double frameStart, int targetFps) {
        if (targetFps <= 0) targetFps = 60;
        const double until = frameStart + 1.0 / targetFps;
        for (;;) {
            const double left = until - Now();
            if (left <= 0) return;
            // Sleep most of the wait, spin the last part for an even frame rate.
            if (left > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.0015));
            else std::this_thread::yield();
        }
    }
};

}  // namespace

int RunWindowed(const WindowOptions& options, Runtime& runtime) {
    WindowRunReport report;
    return RunWindowed(options, runtime, report);
}

int RunWindowed(const WindowOptions& options, Runtime& runtime, WindowRunReport& report) {
    report = WindowRunReport{};
    SdlVideo sdl;
    if (!InitVideo()) {
        std::fprintf(stderr, "No display to open a window on (%s); run with --headless to play without one.\n",
                     SDL_GetError());
        return report.exitCode = kWindowNoDisplay;
    }
    sdl.ok = true;
    SetCoreAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    sdl.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!sdl.window) {
        std::fprintf(stderr, "No window could be opened (%s); run with --headless to play without one.\n",
                     SDL_GetError());
        return report.exitCode = kWindowNoDisplay;
    }
    sdl.context = SDL_GL_CreateContext(sdl.window);
    int major = 0, minor = 0;
    if (sdl.context) {
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    if (!sdl.context || major * 10 + minor < 33) {
        std::string got = sdl.context ? GlString(GL_VERSION) : "";
        if (sdl.context) {
            SDL_GL_DeleteContext(sdl.context);
            sdl.context = nullptr;
        }
        if (got.empty()) got = OfferedVersion(sdl.window);
        std::fprintf(stderr, "OpenGL 3.3 core is needed, but this display gave OpenGL %s.\n", got.c_str());
        return report.exitCode = kWindowNoOpenGL33;
    }
    report.glVersion = GlString(GL_VERSION);
    report.glRenderer = GlString(GL_RENDERER);
    SDL_GL_SetSwapInterval(0);  // the pacer keeps the target frame rate

    SceneRenderer renderer;
    renderer.settings.shadows = options.shadows;
    Painter painter;
    std::string error;
    if (!renderer.Init(error) || !painter.Init(error)) {
        std::fprintf(stderr, "The renderer could not start: %s\n", error.c_str());
        renderer.Shutdown();
        painter.Shutdown();
        return report.exitCode = kWindowRendererFailed;
    }
    Log::Info("Window opened with " + report.glVersion + " on " + report.glRenderer);

    std::vector<ScreenshotRequest> shots = options.screenshots;
    std::stable_sort(shots.begin(), shots.end(), [](auto& a, auto& b) { return a.time < b.time; });
    size_t nextShot = 0;
    ScreenshotWriter writer;
    std::vector<std::pair<std::string, std::string>> results;
    std::vector<uint8_t> pixels;
    auto report_results = [&] {
        results.clear();
        writer.TakeResults(results);
        for (auto& [path, err] : results) {
            if (err.empty()) {
                ++report.screenshotsWritten;
                Log::Info("Screenshot saved to " + path);
            } else {
                ++report.screenshotsFailed;
                Log::Error("Screenshot could not be written to " + path + ": " + err);
            }
        }
    };

    bool minimised = false;
    bool fullscreen = options.fullscreen;
    bool overlay = options.debugOverlay;
    FramePacer pacer;
    const double loopStart = Now();
    double last = loopStart;
    float frameMs = 0;
    const bool virtualClock = options.fixedFrameTime > 0;

    while (!runtime.quitRequested) {
        const double frameStart = Now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: runtime.quitRequested = true; break;
                case SDL_WINDOWEVENT:
                    switch (e.window.event) {
                        case SDL_WINDOWEVENT_MINIMIZED:
                            if (!minimised) {
                                minimised = true;
                                runtime.SetApplicationPaused(true);
                            }
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                        case SDL_WINDOWEVENT_SHOWN:
                            if (minimised) {
                                minimised = false;
                                runtime.SetApplicationPaused(false);
                            }
                            break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetApplicationFocus(true); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetApplicationFocus(false); break;
                        default: break;
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                        fullscreen = !fullscreen;
                        SDL_SetWindowFullscreen(sdl.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    } else if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3) {
                        overlay = !overlay;
                    }
                    break;
                default: break;
            }
        }
        if (runtime.quitRequested) break;
        if (minimised) {
            // Paused: no game time passes and nothing is drawn until the window comes back.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Now();
            report_results();
            continue;
        }

        const double now = Now();
        const float dt = virtualClock ? options.fixedFrameTime : static_cast<float>(std::min(now - last, 0.25));
        last = now;
        runtime.Step(dt);

        const double drawStart = Now();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(sdl.window, &w, &h);
        renderer.Render(w, h);
        painter.BeginFrame(w, h, dt);
        if (overlay) painter.DrawOverlay(renderer.stats(), frameMs);
        painter.EndFrame();
        report.lastFrame = renderer.stats();

        const double gameTime = runtime.gameTime;
        while (nextShot < shots.size() && gameTime + 1e-6 >= shots[nextShot].time) {
            if (pixels.empty()) ReadFramebuffer(w, h, pixels);
            writer.Queue(shots[nextShot].path, w, h, pixels);
            ++nextShot;
        }
        pixels.clear();
        SDL_GL_SwapWindow(sdl.window);
        report.renderSeconds += Now() - drawStart;
        ++report.frames;
        report_results();

        if (options.quitAfter >= 0 && gameTime + 1e-6 >= options.quitAfter) break;
        if (options.quitAfterScreenshots && nextShot >= shots.size()) break;
        if (!virtualClock) pacer.Wait(frameStart, runtime.targetFrameRate);
        frameMs = static_cast<float>((Now() - frameStart) * 1000.0);
    }
    report.wallSeconds = Now() - loopStart;
    writer.Flush();
    report_results();
    painter.Shutdown();
    renderer.Shutdown();
    if (report.screenshotsFailed > 0) report.exitCode = kWindowScreenshotFailed;
    return report.exitCode;
}

WindowRunReport RunWindowedFor(Runtime& runtime, double gameSeconds, std::vector<ScreenshotRequest> screenshots,
                               int width, int height, float frameTime) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.fixedFrameTime = frameTime;
    o.quitAfter = gameSeconds;
    o.screenshots = std::move(screenshots);
    WindowRunReport report;
    RunWindowed(o, runtime, report);
    return report;
}

}  // namespace engine::render
