/*
 * Opens an SDL window with an OpenGL context and runs the engine's frames in it. RunWindowed
 * alternates PumpEvents and Frame; Frame steps the engine, which calls back through the attached
 * stage into RenderStage, and that draws, captures the screenshots now due and swaps the buffers.
 * One State object holds the window, context, painters and screenshot queue that these steps
 * share. Open has to succeed before events are pumped or frames drawn, and Close takes everything
 * down again, also after an Open that failed halfway.
 */
#include "engine/render/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"
#include "engine/platform/platform.h"
#include "engine/render/frame.h"
#include "engine/render/gl.h"
#include "engine/render/minimap_painter.h"
#include "engine/render/world_canvas_painter.h"
#include "engine/render/painter.h"
#include "engine/input/sdl_feed.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_painter.h"
#include "engine/render/window_manager.h"
#include "engine/ui/ui_system.h"

// Debug builds check for leaks at exit: the GL driver, X and D-Bus keep a few allocations for the life of the
// process. (The one definition for every program that opens a window; do not define another.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:_dri.so\nleak:libGLX\nleak:libGL\nleak:libEGL\nleak:libX11\nleak:libxcb\nleak:libLLVM\n"
           "leak:libgallium\nleak:libdrm\nleak:libglapi\nleak:libSDL2\nleak:libdbus\n";
}

namespace engine::render {

namespace {
// Names this window's hold on the pause. HoldPause and ReleasePause have to be given the same
// text.
constexpr const char* kMinimisedPause = "minimised window";

// Keeps the GL driver's libraries mapped after the context closes them, so a leak report at exit can name
// them (and the suppressions above match) instead of showing unknown modules.
int KeepDriverLoaded(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libLLVM") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // Zero lets dl_iterate_phdr go on to the next library; another value would end the walk at the
    // first one.
    return 0;
}

// Seconds from a high-resolution counter with an arbitrary start, so only differences between two
// calls mean anything.
double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// SDL reads these when the window and context are created, so they have to be set before
// SDL_CreateWindow.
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
    // glGetString returns null on an error, and a std::string must not be built from null.
    return s ? reinterpret_cast<const char*>(s) : "unknown";
}

// The version a display offers when it cannot make a 3.3 core context, found with a plain context.
std::string OfferedVersion(SDL_Window* window) {
    // Drops the 3.3 core request made by SetCoreAttributes; otherwise this attempt would fail just
    // as the first one did.
    SDL_GL_ResetAttributes();
    SDL_GLContext c = SDL_GL_CreateContext(window);
    dl_iterate_phdr(KeepDriverLoaded, nullptr);
    if (!c) return "none";
    std::string v = GlString(GL_VERSION);
    SDL_GL_DeleteContext(c);
    return v;
}

// A real display only: SDL would otherwise fall back to its offscreen driver and "succeed" with a window
// nobody can see. An explicit SDL_VIDEODRIVER is respected.
bool InitVideo() {
    if (std::getenv("SDL_VIDEODRIVER")) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // X11 is tried before Wayland when both variables are set. The hint has to be in place before
    // SDL_InitSubSystem, which picks the driver.
    const char* candidates[2] = {};
    int n = 0;
    if (std::getenv("DISPLAY")) candidates[n++] = "x11";
    if (std::getenv("WAYLAND_DISPLAY")) candidates[n++] = "wayland";
    for (int i = 0; i < n; ++i) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, candidates[i]);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    }
    // No driver was tried in this case, so SDL has no error of its own for Open to print.
    if (n == 0) SDL_SetError("neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

// With 16 ms left it sleeps for 14.5 ms, then yields through the last 1.5 ms, because a sleep may
// overrun. Time is read again on each pass, so a sleep that ends early is followed by another. A
// moment already past returns at once, so a late frame adds no wait.
void WaitUntil(double until) {
    for (;;) {
        const double left = until - Now();
        if (left <= 0) return;
        // Sleep most of the wait, yield through the last part for an even frame rate.
        if (left > 0.002) std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.0015));
        else std::this_thread::yield();
    }
}

}  // namespace

struct GameWindow::State {
    // The window as the engine's render stage.
    struct Stage final : System {
        GameWindow* window = nullptr;
        void Run(engine::Stage stage, float dt) override {
            if (stage == engine::Stage::Render) window->RenderStage(dt);
        }
    } stage;
    // Set by Attach, and null until the first PumpEvents or Frame; drawing without an engine skips
    // the UI and the world canvases.
    Engine* engine = nullptr;
    bool videoUp = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SceneRenderer renderer;
    MiniMapPainter minimap;
    WorldCanvasPainter worldCanvases;
    Painter painter;
    UiPainter uiPainter;
    // The UI system that holds our text measure callback, so that it is installed once per UI and
    // can be taken out again in Close.
    UISystem* measureInstalledOn = nullptr;
    std::unique_ptr<ScreenshotWriter> writer;
    std::vector<ScreenshotRequest> shots;
    // Index of the first screenshot not yet taken. It only moves forward, which relies on shots
    // being sorted by time.
    size_t nextShot = 0;
    // The current frame's pixels; empty means the frame has not been read back yet.
    std::vector<uint8_t> pixels;
    std::vector<std::pair<std::string, std::string>> results;
    bool minimised = false;
    bool fullscreen = false;
    bool byHand = false;  // full screen made without a window manager: borderless at the display's bounds
    SDL_Rect windowed{0, 0, 0, 0};  // where the window was before full screen
    bool overlay = false;
    float frameMs = 0;
    double lastFrameEnd = 0;
    int width = 0, height = 0;
    std::string glVersion, glRenderer;
};

GameWindow::GameWindow() : s_(std::make_unique<State>()) { s_->stage.window = this; }
GameWindow::~GameWindow() { Close(); }

bool GameWindow::open() const { return s_->context != nullptr && s_->renderer.initialised(); }
bool GameWindow::minimised() const { return s_->minimised; }
SceneRenderer& GameWindow::renderer() { return s_->renderer; }
MiniMapPainter& GameWindow::minimap() { return s_->minimap; }
WorldCanvasPainter& GameWindow::worldCanvases() { return s_->worldCanvases; }
Painter& GameWindow::painter() { return s_->painter; }
UiPainter& GameWindow::uiPainter() { return s_->uiPainter; }
int GameWindow::drawableWidth() const { return s_->width; }
int GameWindow::drawableHeight() const { return s_->height; }
const std::string& GameWindow::glVersion() const { return s_->glVersion; }
const std::string& GameWindow::glRenderer() const { return s_->glRenderer; }

int GameWindow::Open(const WindowOptions& options) {
    // Opening twice starts afresh: the earlier window and context go before new ones are made.
    Close();
    State& s = *s_;
    if (!InitVideo()) {
        std::fprintf(stderr, "No display to open a window on (%s); run with --headless to play without one.\n",
                     SDL_GetError());
        return kWindowNoDisplay;
    }
    s.videoUp = true;
    SetCoreAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    s.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(options.width, 64), std::max(options.height, 64), flags);
    if (!s.window) {
        std::fprintf(stderr, "No window could be opened (%s); run with --headless to play without one.\n",
                     SDL_GetError());
        Close();
        return kWindowNoDisplay;
    }
    s.context = SDL_GL_CreateContext(s.window);
    dl_iterate_phdr(KeepDriverLoaded, nullptr);
    int major = 0, minor = 0;
    if (s.context) {
        glGetIntegerv(GL_MAJOR_VERSION, &major);
        glGetIntegerv(GL_MINOR_VERSION, &minor);
    }
    // Packs the version into one number: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.6 gives
    // 46, and both pass. Without a context the numbers stay zero.
    if (!s.context || major * 10 + minor < 33) {
        std::string got = s.context ? GlString(GL_VERSION) : "";
        if (s.context) {
            SDL_GL_DeleteContext(s.context);
            s.context = nullptr;
        }
        // A context that was made but is too old has already given its version. Only when none
        // could be made is a plain one tried, to have something to report.
        if (got.empty()) got = OfferedVersion(s.window);
        std::fprintf(stderr, "OpenGL 3.3 core is needed, but this display gave OpenGL %s.\n", got.c_str());
        Close();
        return kWindowNoOpenGL33;
    }
    s.glVersion = GlString(GL_VERSION);
    s.glRenderer = GlString(GL_RENDERER);
    SDL_GL_SetSwapInterval(0);  // the loop keeps the target frame rate itself

    s.renderer.settings.shadows = options.shadows;
    std::string error;
    // The chain stops at the first failure, so the error comes from the part that failed. Close
    // then calls Shutdown on all of them, including those whose Init was never reached.
    if (!s.renderer.Init(error) || !s.minimap.Init(error) || !s.worldCanvases.Init(error) || !s.painter.Init(error)) {
        std::fprintf(stderr, "The renderer could not start: %s\n", error.c_str());
        Close();
        return kWindowRendererFailed;
    }
    s.writer = std::make_unique<ScreenshotWriter>();
    s.shots = options.screenshots;
    // RenderStage takes shots from the front, so they must be in ascending time. The stable sort
    // keeps shots for the same moment in the order they were requested.
    std::stable_sort(s.shots.begin(), s.shots.end(), [](auto& a, auto& b) { return a.time < b.time; });
    s.nextShot = 0;
    // Cleared before SetFullScreen, which does nothing when the flag already matches; a value left
    // from an earlier window would keep the new one from going full screen.
    s.fullscreen = false;
    s.byHand = false;
    if (options.fullscreen) SetFullScreen(true);
    s.overlay = options.debugOverlay;
    if (options.colliderLines) Physics::SetDebugDraw(true);
    s.minimised = false;
    s.lastFrameEnd = Now();
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    Log::Info("Window opened with OpenGL " + s.glVersion + " on " + s.glRenderer);
    return kWindowOk;
}

// Order matters here: the screenshot writer finishes first, the painters shut down while the
// context still exists, and the window goes after its context. Each handle is cleared once
// released, so a second call finds nothing to do.
void GameWindow::Close() {
    State& s = *s_;
    s.writer.reset();  // finishes what is queued
    if (s.context) {
        // GL objects are deleted in whichever context is current, and another one may have been
        // made current since the last frame.
        SDL_GL_MakeCurrent(s.window, s.context);
        s.uiPainter.Shutdown();
        s.painter.Shutdown();
        s.minimap.Shutdown();
        s.worldCanvases.Shutdown();
        s.renderer.Shutdown();
        SDL_GL_DeleteContext(s.context);
        s.context = nullptr;
    }
    // The engine pointer is followed only while the stage is still scheduled. The measure callback
    // holds a pointer to this window's painter, so it is taken out of the UI before the window
    // goes.
    if (s.engine && s.stage.scheduled()) {
        if (s.measureInstalledOn == &s.engine->ui()) s.measureInstalledOn->SetTextMeasure(nullptr);
        s.engine->DetachRenderer(&s.stage);
    }
    s.engine = nullptr;
    s.measureInstalledOn = nullptr;
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    if (s.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s.videoUp = false;
}

void GameWindow::Attach(Engine& engine) {
    State& s = *s_;
    // PumpEvents and Frame both come through here every frame, so the usual case has to be a cheap
    // return.
    if (s.engine == &engine && s.stage.scheduled()) return;
    s.engine = &engine;
    // Forgetting the old UI makes the next UpdateInputSize install the text measure in the new
    // engine's UI, even if that one happens to sit at the same address.
    s.measureInstalledOn = nullptr;
    engine.AttachRenderer(&s.stage);
    Portraits::SetDrawn(true);
}

bool GameWindow::PumpEvents(Engine& engine) {
    State& s = *s_;
    Attach(engine);
    Runtime& runtime = engine.runtime();
    bool keepOpen = true;
    // Pointer positions are read against the current size, so it is set before any event is routed.
    UpdateInputSize(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // The queue is still drained after a quit request, so events behind it are handled
            // before the caller sees false.
            case SDL_QUIT: keepOpen = false; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (!s.minimised) {
                            s.minimised = true;
                            // A hold of its own: restoring must not resume play behind a full-screen ad.
                            platform::HoldPause(kMinimisedPause);
                        }
                        break;
                    // Not SHOWN: a window mapped late at start-up would end a pause it never began.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (s.minimised) {
                            s.minimised = false;
                            platform::ReleasePause(kMinimisedPause);
                        }
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: UpdateInputSize(engine); break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.SetApplicationFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: runtime.SetApplicationFocus(false); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
                // Ignoring repeats makes a held key toggle once. The continue skips RouteEvent, so
                // this press reaches neither the UI nor the game; the F2, F3 and F4 cases below
                // work the same way.
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                    SetFullScreen(!s.fullscreen);
                    UpdateInputSize(engine);
                    continue;
                }
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F2) {
                    engine.ui().ShowDiagnostics(!engine.ui().diagnosticsShown());
                    continue;
                }
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F3) {
                    s.overlay = !s.overlay;
                    continue;
                }
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F4) {
                    Physics::SetDebugDraw(!Physics::debugDraw());
                    continue;
                }
                break;
            default: break;
        }
        RouteEvent(engine, &e);
    }
    return keepOpen;
}

void GameWindow::SetFullScreen(bool on) {
    State& s = *s_;
    if (!s.window || on == s.fullscreen) return;
    if (on) {
        // Position and size have to be saved before anything changes, since leaving full screen
        // restores the window from them.
        SDL_GetWindowPosition(s.window, &s.windowed.x, &s.windowed.y);
        SDL_GetWindowSize(s.window, &s.windowed.w, &s.windowed.h);
        s.byHand = !WindowManagerRunning(s.window);
        if (s.byHand) {
            SDL_Rect bounds;
            // A negative display index means SDL could not tell, and display 0 is used instead. If
            // the bounds cannot be had, the window is left alone and fullscreen stays false, so
            // the next F11 tries again.
            if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(s.window), 0), &bounds) != 0) return;
            SDL_SetWindowBordered(s.window, SDL_FALSE);
            SDL_SetWindowPosition(s.window, bounds.x, bounds.y);
            SDL_SetWindowSize(s.window, bounds.w, bounds.h);
        } else {
            SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        // Leaving has to undo the way full screen was entered, which byHand remembers; asking
        // again whether a window manager runs could give a different answer by now.
        if (s.byHand) {
            SDL_SetWindowBordered(s.window, SDL_TRUE);
        } else {
            SDL_SetWindowFullscreen(s.window, 0);
        }
        // The window it was, whether or not a window manager gives that back.
        if (s.windowed.w > 0 && s.windowed.h > 0) {
            SDL_SetWindowSize(s.window, s.windowed.w, s.windowed.h);
            SDL_SetWindowPosition(s.window, s.windowed.x, s.windowed.y);
        }
        s.byHand = false;
    }
    s.fullscreen = on;
}

void GameWindow::Frame(Engine& engine, float dt) {
    State& s = *s_;
    Attach(engine);
    const double start = Now();
    UpdateInputSize(engine);
    engine.Step(dt);
    // Covers the whole step, including the drawing and buffer swap done inside it. The overlay is
    // drawn during that step, so the time it shows is the previous frame's.
    s.frameMs = static_cast<float>((Now() - start) * 1000.0);
}

void GameWindow::RenderStage(float dt) {
    State& s = *s_;
    Draw(dt, false);
    const double gameTime = Time::time();
    // The small margin absorbs rounding in the summed frame times: a clock at 0.9999999 still
    // takes the shot due at 1.0. After a long step several shots may be due, and all of them get
    // this same frame.
    while (s.nextShot < s.shots.size() && gameTime + 1e-6 >= s.shots[s.nextShot].time) {
        // Read before the swap, because the back buffer's contents are undefined afterwards. The
        // first due shot does the slow read and the others reuse its pixels.
        if (s.pixels.empty()) ReadFramebuffer(s.width, s.height, s.pixels);
        s.writer->Queue(s.shots[s.nextShot].path, s.width, s.height, s.pixels);
        ++s.nextShot;
    }
    // Empties the buffer so that the next frame with a due shot reads its own pixels.
    s.pixels.clear();
    SDL_GL_SwapWindow(s.window);
}

namespace {
// The colliders' outlines over the scene, projected through the main camera.
void DrawColliderLines(ImDrawList* dl, int width, int height) {
    if (!Physics::debugDraw() || !dl || width <= 0 || height <= 0) return;
    const Camera* cam = Camera::main();
    if (!cam) return;
    const Transform* t = cam->transform();
    const Mat4 viewProj =
        PerspectiveProjection(cam->fieldOfView, static_cast<float>(width) / static_cast<float>(height),
                              cam->nearClip, cam->farClip) *
        ViewMatrix(t->position(), t->rotation());
    auto toScreen = [&](const Vec3& p, ImVec2& out) {
        const Vec4 c = viewProj * Vec4(p, 1.0f);
        if (c.w <= 1e-3f) return false;  // behind the camera
        // Divides by w and maps -1..1 to pixels, with y flipped because the screen counts
        // downwards. At 640 x 360, a point at 0.5, 0.5 after the division lands on 480, 90.
        out = ImVec2((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width),
                     (0.5f - c.y / c.w * 0.5f) * static_cast<float>(height));
        return true;
    };
    for (const DebugLine& l : Physics::DebugLines()) {
        ImVec2 a, b;
        // A line with either end behind the camera is dropped whole; it is not clipped at the near
        // plane.
        if (toScreen(l.a, a) && toScreen(l.b, b))
            dl->AddLine(a, b, ImGui::ColorConvertFloat4ToU32(ImVec4(l.color.r, l.color.g, l.color.b, l.color.a)));
    }
}
}  // namespace

// The order of the calls is the order of the layers: scene, world canvases, collider lines, UI,
// then the overlay on top. Whatever adds to the painter's draw list has to stay between BeginFrame
// and EndFrame.
void GameWindow::Draw(float dt, bool finish) {
    State& s = *s_;
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    // Portraits are rendered first so that the UI painted later in this same frame can show their
    // textures. A texture of 0 is not handed on.
    if (s.engine && Runtime::HasCurrent())
        for (const PortraitRequest& r : Portraits::Take())
            if (const uint32_t texture = s.renderer.RenderPortrait(r))
                s.uiPainter.ShowTexture(r.sprite, texture, r.width, r.height);
    s.minimap.Render(s.uiPainter);
    s.renderer.Render(s.width, s.height);
    s.painter.BeginFrame(s.width, s.height, dt);
    if (s.engine) s.worldCanvases.Render(s.engine->ui(), s.uiPainter, s.painter, s.width, s.height);
    DrawColliderLines(s.painter.drawList(), s.width, s.height);
    PaintUi();
    if (s.overlay) s.painter.DrawOverlay(s.renderer.stats(), s.frameMs);
    s.painter.EndFrame();
    if (finish) glFinish();
}

void GameWindow::Finish() { glFinish(); }

bool GameWindow::screenshotsPending() const { return s_->nextShot < s_->shots.size(); }

void GameWindow::ReportScreenshots(WindowRunReport& report) {
    State& s = *s_;
    // There is no writer before Open or after Close, and then there is nothing to report.
    if (!s.writer) return;
    s.results.clear();
    s.writer->TakeResults(s.results);
    for (auto& [path, err] : s.results) {
        if (err.empty()) {
            ++report.screenshotsWritten;
            Log::Info("Screenshot saved to " + path);
        } else {
            ++report.screenshotsFailed;
            Log::Error("Screenshot could not be written to " + path + ": " + err);
        }
    }
}

void GameWindow::FlushScreenshots(WindowRunReport& report) {
    // Waiting first means the report that follows covers the shots queued up to now, not just
    // those already finished.
    if (s_->writer) s_->writer->Flush();
    ReportScreenshots(report);
}

void GameWindow::UpdateInputSize(Engine& engine) {
    State& s = *s_;
    // Input, UI layout and drawing all use this drawable size, so a pointer position and a drawn
    // element agree.
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    const Vec2 size(static_cast<float>(s.width), static_cast<float>(s.height));
    UISystem* ui = &engine.ui();
    ui->SetScreenSize(size.x, size.y);
    engine.input().screenSize = size;
    // Layout sizes texts with the fonts they are drawn in.
    if (s.measureInstalledOn != ui) {
        // The callback captures the painter's address rather than this window. The painter lives
        // inside State, which stays in place for as long as the GameWindow exists.
        Painter* painter = &s.painter;
        ui->SetTextMeasure([painter](const std::vector<TextRun>& runs, float lineSpacing) {
            return MeasureText(*painter, runs, lineSpacing);
        });
        s.measureInstalledOn = ui;
    }
}

void GameWindow::RouteEvent(Engine& engine, const void* sdlEvent) {
    // Passed as a void pointer so that window.h needs no SDL header; the argument must point to an
    // SDL_Event.
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    State& s = *s_;
    UISystem* ui = &engine.ui();
    InputSystem* in = &engine.input();
    const Vec2 size(static_cast<float>(s.width), static_cast<float>(s.height));
    // Pointers reach the UI through the input system: the UI's input bridge hands each press to the UI (and
    // answers whether it started over it) before any game code reads it. Text goes to the UI's focused field
    // and is kept from the game.
    switch (e.type) {
        case SDL_MOUSEWHEEL: {
            // The bridge passes presses and moves only; the wheel scrolls the view under the pointer.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            ui->Scroll(ui->FromWindow(Vec2(static_cast<float>(x), static_cast<float>(y))),
                       Vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            break;
        }
        case SDL_TEXTINPUT:
            if (ui->focusedInput()) ui->TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // While a text field has the focus, key presses and releases both stop here, so typing
            // does not also steer the game. Backspace and Enter are handled by hand because they
            // do not arrive as SDL_TEXTINPUT.
            if (ui->focusedInput()) {
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) ui->Backspace();
                if (e.type == SDL_KEYDOWN && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
                    ui->Submit();
                return;
            }
            break;
        default: break;
    }
    FeedSdlEvent(*in, e, size);
}

void GameWindow::PaintUi() {
    State& s = *s_;
    if (s.engine) s.uiPainter.Paint(s.engine->ui(), s.painter, s.width, s.height);
}

int RunWindowed(const WindowOptions& options, Engine& engine) {
    WindowRunReport report;
    return RunWindowed(options, engine, report);
}

int RunWindowed(const WindowOptions& options, Engine& engine, WindowRunReport& report) {
    Runtime& runtime = engine.runtime();
    // Clears what an earlier run left in the caller's report, since the counters below only add
    // up.
    report = WindowRunReport{};
    GameWindow window;
    report.exitCode = window.Open(options);
    if (report.exitCode != kWindowOk) return report.exitCode;
    if (options.diagnostics) engine.ui().ShowDiagnostics(true);
    report.glVersion = window.glVersion();
    report.glRenderer = window.glRenderer();

    const bool virtualClock = options.fixedFrameTime > 0;
    const double loopStart = Now();
    double last = loopStart;
    while (!runtime.quitRequested) {
        const double frameStart = Now();
        if (!window.PumpEvents(engine)) break;
        if (window.minimised()) {
            // Paused: no game time passes and nothing is drawn until the window comes back.
            SDL_WaitEventTimeout(nullptr, 100);
            // Moves the clock along, so the time spent minimised does not arrive as one large step
            // on return.
            last = Now();
            window.ReportScreenshots(report);
            continue;
        }
        const double now = Now();
        // A stall, such as two seconds in a debugger, counts as a quarter of a second, so the game
        // does not leap ahead.
        const float wall = static_cast<float>(std::min(now - last, 0.25));
        // A fixed frame time makes the steps independent of the machine's speed; the runtime is
        // still told the measured time.
        const float dt = virtualClock ? options.fixedFrameTime : wall;
        last = now;
        runtime.SetMeasuredFrameTime(wall);
        const double drawStart = Now();
        window.Frame(engine, dt);
        report.renderSeconds += Now() - drawStart;
        report.lastFrame = window.renderer().stats();
        ++report.frames;
        window.ReportScreenshots(report);

        // Both limits are tested after a frame, so even a quitAfter of 0 draws one. A negative
        // value sets no limit. With quitAfterScreenshots and an empty list, the run ends after its
        // first frame.
        if (options.quitAfter >= 0 && runtime.gameTime() + 1e-6 >= options.quitAfter) break;
        if (options.quitAfterScreenshots && !window.screenshotsPending()) break;
        if (!virtualClock) {
            const int fps = runtime.targetFrameRate > 0 ? runtime.targetFrameRate : 60;
            // Counted from the start of the frame, so the work already done is part of the
            // interval: at 60 fps, a frame that took 10 ms waits about 6.7 ms more. A target of
            // zero or less falls back to 60.
            WaitUntil(frameStart + 1.0 / fps);
        }
    }
    // Taken before the flush, so waiting for screenshots to be written does not count as loop
    // time.
    report.wallSeconds = Now() - loopStart;
    // Has to come before Close, which destroys the writer; after that ReportScreenshots returns
    // early and failures would go uncounted.
    window.FlushScreenshots(report);
    window.Close();
    if (report.screenshotsFailed > 0) report.exitCode = kWindowScreenshotFailed;
    return report.exitCode;
}

WindowRunReport RunWindowedFor(Engine& engine, double gameSeconds, std::vector<ScreenshotRequest> screenshots,
                               int width, int height, float frameTime) {
    WindowOptions o;
    o.width = width;
    o.height = height;
    // A frameTime of zero or less would put the run on the wall clock instead.
    o.fixedFrameTime = frameTime;
    o.quitAfter = gameSeconds;
    o.screenshots = std::move(screenshots);
    WindowRunReport report;
    // The returned code can be dropped because the report carries the same one.
    RunWindowed(o, engine, report);
    return report;
}

}  // namespace engine::render
