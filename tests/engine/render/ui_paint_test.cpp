// The retained UI painted over the scene in a real window, and SDL pointer events reaching the UI before
// the game's input.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/input/input_system.h"
#include "engine/render/frame_image.h"
#include "engine/render/screenshot.h"
#include "engine/render/ui_painter.h"
#include "display_fixture.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "engine/render/world_canvas_painter.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_system.h"

namespace engine::render {
namespace {

using Frame = FrameImage;

bool Near(Vec3 a, Vec3 b, float tol = 0.08f) { return glm::length(a - b) < tol; }

// Pushes SDL mouse events at given game times, as a player's clicks would arrive.
class Clicker : public Component {
public:
    struct Step {
        double time;
        bool down;
        Vec2 at;  // window pixels
        bool done = false;
    };
    std::vector<Step> steps;
    void Update() override {
        for (Step& s : steps) {
            if (s.done || Time::time() + 1e-6 < s.time) continue;
            s.done = true;
            SDL_Event e{};
            e.type = s.down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = s.down ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<int>(s.at.x);
            e.button.y = static_cast<int>(s.at.y);
            SDL_PushEvent(&e);
        }
    }
};

// Measures a text through the UI system's measure while the window is open.
class Measurer : public Component {
public:
    std::vector<TextRun> runs;
    Vec2 measured{0};
    void Update() override { measured = UISystem::Current()->MeasureText(runs, 1.0f); }
};

class UiPaintTest : public DisplayTest {
protected:
    void SetUp() override {
        StartFrames("courier-ui");
        if (IsSkipped() || HasFatalFailure()) return;
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>()->background = Color(0.1f, 0.1f, 0.1f);
        auto* go = GameObject::Create("HUD");
        root_ = go->AddComponent<RectTransform>();
        canvas_ = go->AddComponent<Canvas>();
        canvas_->referenceResolution = Vec2(1920, 1080);  // 640 x 360 window: a third
    }

    RectTransform* Make(const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
        GameObject* go = GameObject::Create(name, root_->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    Image* MakeImage(const char* name, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size, Color c) {
        Image* img = Make(name, anchor, pivot, pos, size)->gameObject()->AddComponent<Image>();
        img->color = c;
        return img;
    }

    // A few frames in an open window, then what the last one drew.
    Frame Grab(GameWindow& window, int frames) {
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(window.PumpEvents(eng));
            window.Frame(eng, 1.0f / 30.0f);
        }
        window.Draw(0, true);
        Frame f;
        ReadFramebuffer(window.drawableWidth(), window.drawableHeight(), f.rgb);
        f.width = window.drawableWidth();
        f.height = window.drawableHeight();
        return f;
    }

    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    UISystem& ui = eng.ui();
    InputSystem& input = eng.input();
    RectTransform* root_ = nullptr;
    Canvas* canvas_ = nullptr;
};

TEST_F(UiPaintTest, ImagesFillsTextsAndOutlinesLandWhereTheLayoutPutsThem) {
    // A red bar across the top, 90 canvas units (30 px) high.
    Image* bar = MakeImage("Bar", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 90), Color(1, 0, 0));
    bar->rectTransform()->SetAnchors(Vec2(0, 1), Vec2(1, 1));
    // A green square at the bottom left with a blue outline 5 px wide.
    Image* square = MakeImage("Square", Vec2(0, 0), Vec2(0, 0), Vec2(30, 30), Vec2(300, 300), Color(0, 1, 0));
    auto* outline = square->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0, 0, 1, 1);
    outline->effectDistance = Vec2(15, -15);
    // A quarter of a yellow pie at the bottom right: radial from the top, clockwise.
    Image* pie = MakeImage("Pie", Vec2(1, 0), Vec2(1, 0), Vec2(-30, 30), Vec2(300, 300), Color(1, 1, 0));
    pie->type = ImageType::Filled;
    pie->fillMethod = FillMethod::Radial360;
    pie->fillOrigin = 2;
    pie->fillClockwise = true;
    pie->SetFillAmount(0.25f);
    // A half-full horizontal bar from the right, under the red bar.
    Image* hbar = MakeImage("Progress", Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -150), Vec2(600, 60), Color(1, 0, 1));
    hbar->type = ImageType::Filled;
    hbar->fillMethod = FillMethod::Horizontal;
    hbar->fillOrigin = 1;
    hbar->SetFillAmount(0.5f);
    // White text whose second half is green through a rich-text run.
    Text* text = Make("Label", Vec2(0.5f), Vec2(0.5f), Vec2(0, -60), Vec2(1200, 200))->gameObject()->AddComponent<Text>();
    text->SetText("WWWW<color=#00FF00>WWWW</color>");
    text->SetFontSize(120);
    text->SetFontStyle(FontStyle::Bold);
    text->alignment = TextAnchor::MiddleCenter;
    text->color = Color(1, 1, 1);

    const WindowRunReport rep = RunWindowedFor(eng, 0.1, {{0.05, File("ui.png")}}, 640, 360);
    ASSERT_EQ(rep.screenshotsWritten, 1);
    Frame f;
    ASSERT_TRUE(f.Load(File("ui.png")));
    const Vec3 bg(0.1f, 0.1f, 0.1f);
    EXPECT_TRUE(Near(f.At(320, 10), Vec3(1, 0, 0))) << "bar";
    EXPECT_TRUE(Near(f.At(320, 40), bg)) << "below the bar";
    EXPECT_TRUE(Near(f.At(60, 300), Vec3(0, 1, 0))) << "square";
    EXPECT_TRUE(Near(f.At(113, 300), Vec3(0, 0, 1))) << "outline right of the square";
    EXPECT_TRUE(Near(f.At(60, 247), Vec3(0, 0, 1))) << "outline above the square";
    EXPECT_TRUE(Near(f.At(130, 300), bg)) << "past the outline";
    EXPECT_TRUE(Near(f.At(605, 275), Vec3(1, 1, 0))) << "pie: top-right quarter filled";
    EXPECT_TRUE(Near(f.At(555, 275), bg)) << "pie: top-left quarter empty";
    EXPECT_TRUE(Near(f.At(605, 325), bg)) << "pie: bottom-right quarter empty";
    // Progress: 200 px wide at x 220..420, y 50..70; the right half shows.
    EXPECT_TRUE(Near(f.At(400, 60), Vec3(1, 0, 1))) << "fill from the right";
    EXPECT_TRUE(Near(f.At(240, 60), bg)) << "unfilled left half";
    // Text box: x 120..520, y 147..213 (centre 20 px below the middle); 40 px bold glyphs.
    const int whiteLeft = f.Count(120, 147, 320, 213, Vec3(1, 1, 1));
    const int greenLeft = f.Count(120, 147, 320, 213, Vec3(0, 1, 0));
    const int greenRight = f.Count(320, 147, 520, 213, Vec3(0, 1, 0));
    const int whiteRight = f.Count(320, 147, 520, 213, Vec3(1, 1, 1));
    EXPECT_GT(whiteLeft, 300);
    EXPECT_GT(greenRight, 300);
    EXPECT_LT(greenLeft, 20);
    EXPECT_LT(whiteRight, 20);
    EXPECT_LT(f.Count(0, 100, 640, 140, Vec3(1, 1, 1)), 5) << "no text above its box";
}

TEST_F(UiPaintTest, PointerGoesToTheUiFirstAndButtonsShowTheirStates) {
    Image* img = MakeImage("Button", Vec2(0, 1), Vec2(0, 1), Vec2(30, -120), Vec2(300, 150), Color(1, 1, 1));
    auto* button = img->gameObject()->AddComponent<Button>();
    button->colors.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->colors.highlightedColor = Color(0.9f, 0.9f, 0.9f, 1);
    button->colors.fadeDuration = 0;
    int clicks = 0;
    const Subscription click = button->onClick.Add([&] { ++clicks; });
    // Fingers the game's input saw, and whether they started over the UI.
    std::vector<std::pair<Vec2, bool>> fingers;
    const Subscription seen = input.onFingersUpdate.Add([&](const std::vector<Finger>& fs) {
        for (const Finger& f : fs)
            if (f.up) fingers.emplace_back(f.startScreenPos, f.startedOverUI);

    });
    auto* clicker = GameObject::Create("Clicker")->AddComponent<Clicker>();
    // The button is at x 10..110, y 40..90 of the 640 x 360 window.
    clicker->steps = {{0.1, true, {60, 65}}, {0.3, false, {60, 65}}, {0.5, true, {400, 300}}, {0.6, false, {400, 300}}};

    const WindowRunReport rep =
        RunWindowedFor(eng, 0.75, {{0.0, File("normal.png")}, {0.2, File("pressed.png")}, {0.4, File("released.png")}},
                       640, 360);
    ASSERT_EQ(rep.screenshotsWritten, 3);
    EXPECT_EQ(clicks, 1);
    Frame normal, pressed, released;
    ASSERT_TRUE(normal.Load(File("normal.png")));
    ASSERT_TRUE(pressed.Load(File("pressed.png")));
    ASSERT_TRUE(released.Load(File("released.png")));
    EXPECT_TRUE(Near(normal.At(60, 65), Vec3(1))) << "normal";
    EXPECT_TRUE(Near(pressed.At(60, 65), Vec3(0.5f))) << "pressed";
    EXPECT_TRUE(Near(released.At(60, 65), Vec3(0.9f))) << "highlighted under the pointer";
    ASSERT_EQ(fingers.size(), 2u);
    EXPECT_TRUE(fingers[0].second) << "the press on the button started over the UI";
    EXPECT_EQ(fingers[0].first, Vec2(60, 360 - 65)) << "screen pixels, y up";
    EXPECT_FALSE(fingers[1].second) << "the press on the open screen did not";
}

// Sprites: a picture red on the left, blue on the right, green along the top row.
class SpriteSetter : public Component {
public:
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        // 4 x 2 pixels, top row first.
        const uint8_t px[] = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255,
                              255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
        ok = painter->RegisterSprite("Flag", 4, 2, px);
    }
    UiPainter* painter = nullptr;
    bool ok = false;
};

TEST_F(UiPaintTest, SpritesKeepTheirOrientationAndFillsCropRatherThanSquash) {
    // 600 x 300 canvas units: 200 x 100 px at the top left, and its half-filled copy below.
    Image* whole = MakeImage("Whole", Vec2(0, 1), Vec2(0, 1), Vec2(0, 0), Vec2(600, 300), Color(1, 1, 1));
    whole->sprite = "Flag";
    Image* half = MakeImage("Half", Vec2(0, 1), Vec2(0, 1), Vec2(0, -450), Vec2(600, 300), Color(1, 1, 1));
    half->sprite = "Flag";
    half->type = ImageType::Filled;
    half->fillMethod = FillMethod::Horizontal;
    half->SetFillAmount(0.5f);
    auto* setter = GameObject::Create("Setter")->AddComponent<SpriteSetter>();

    GameWindow window;
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    ASSERT_EQ(window.Open(o), kWindowOk);
    setter->painter = &window.uiPainter();
    const Frame f = Grab(window, 3);
    window.Close();
    ASSERT_TRUE(setter->ok);
    // Linear filtering blends across texel edges; sample texel centres.
    EXPECT_TRUE(Near(f.At(25, 75), Vec3(1, 0, 0), 0.2f)) << "bottom left red";
    EXPECT_TRUE(Near(f.At(175, 75), Vec3(0, 0, 1), 0.2f)) << "bottom right blue";
    EXPECT_TRUE(Near(f.At(100, 25), Vec3(0, 1, 0), 0.2f)) << "top row green";
    // The half fill shows the left half of the picture: red, not a squashed red and blue.
    EXPECT_TRUE(Near(f.At(75, 225), Vec3(1, 0, 0), 0.2f)) << "filled part is the red half";
    EXPECT_TRUE(Near(f.At(175, 225), Vec3(0.1f, 0.1f, 0.1f))) << "unfilled part empty";
}

// A picture made in code is drawn by name without being registered with the painter, and a
// replaced picture is uploaded again.
TEST_F(UiPaintTest, PicturesFromTheSpriteLibraryAreDrawnAndFollowTheirReplacement) {
    auto solid = [](uint8_t r, uint8_t g, uint8_t b) {
        std::vector<uint8_t> px(16, 255);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
        }
        return px;
    };
    ASSERT_TRUE(SpriteLibrary::Add("PaintTestMade", 2, 2, solid(0, 255, 0)));
    Image* img = MakeImage("Made", Vec2(0, 1), Vec2(0, 1), Vec2(0, 0), Vec2(600, 300), Color(1, 1, 1));
    img->sprite = "PaintTestMade";
    GameWindow window;
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    ASSERT_EQ(window.Open(o), kWindowOk);
    EXPECT_TRUE(window.uiPainter().HasSprite("PaintTestMade"));
    EXPECT_TRUE(Near(Grab(window, 2).At(100, 50), Vec3(0, 1, 0), 0.1f)) << "green as made";
    ASSERT_TRUE(SpriteLibrary::Add("PaintTestMade", 2, 2, solid(0, 0, 255)));
    EXPECT_TRUE(Near(Grab(window, 2).At(100, 50), Vec3(0, 0, 1), 0.1f)) << "blue once replaced";
    window.Close();
}

TEST_F(UiPaintTest, WorldSpaceCanvasesAreProjectedThroughTheCamera) {
    // A sign 5 m ahead and 1 m to the right: 100 canvas units to the metre, a 1 m red square on it.
    auto* sign = GameObject::Create("Sign");
    sign->transform()->SetPosition(Vec3(1, 0, 5));
    sign->transform()->SetLocalScale(Vec3(0.01f));
    auto* srt = sign->AddComponent<RectTransform>();
    srt->sizeDelta = Vec2(200, 200);
    auto* canvas = sign->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    auto* square = GameObject::Create("Square", sign->transform());
    square->AddComponent<RectTransform>()->sizeDelta = Vec2(100, 100);
    square->AddComponent<Image>()->color = Color(1, 0, 0);

    const WindowRunReport rep = RunWindowedFor(eng, 0.05, {{0.0, File("world.png")}}, 640, 360);
    ASSERT_EQ(rep.screenshotsWritten, 1);
    Frame f;
    ASSERT_TRUE(f.Load(File("world.png")));
    Vec2 centre, corner;
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(0, 0), centre));
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(50, 50), corner));
    EXPECT_GT(centre.x, 320.0f) << "+X is to the right";
    const int cx = static_cast<int>(centre.x), cy = 360 - static_cast<int>(centre.y);
    EXPECT_TRUE(Near(f.At(cx, cy), Vec3(1, 0, 0))) << cx << "," << cy;
    const int half = static_cast<int>(corner.x - centre.x);
    EXPECT_GT(half, 10);
    EXPECT_TRUE(Near(f.At(cx + half - 3, cy - half + 3), Vec3(1, 0, 0))) << "inside the top-right corner";
    EXPECT_TRUE(Near(f.At(cx + half + 4, cy), Vec3(0.1f, 0.1f, 0.1f))) << "past the right edge";
    EXPECT_TRUE(Near(f.At(cx, cy - half - 4), Vec3(0.1f, 0.1f, 0.1f))) << "above the top edge";
}

TEST_F(UiPaintTest, LayoutMeasuresTextsInThePaintersFontsWhileTheWindowIsOpen) {
    auto* m = GameObject::Create("Measurer")->AddComponent<Measurer>();
    ParseRichText("WWWW\n<size=150>W</size>", 100, true, true, m->runs);
    RunWindowedFor(eng, 0.05, {}, 320, 180);
    // DejaVu Sans Bold's W is about as wide as its size; the headless estimate takes half of that.
    EXPECT_GT(m->measured.x, 350.0f);
    EXPECT_LT(m->measured.x, 450.0f);
    EXPECT_FLOAT_EQ(m->measured.y, 100.0f + 150.0f);
    EXPECT_EQ(ui.MeasureText(m->runs, 1.0f), UISystem::EstimateTextSize(m->runs, 1.0f)) << "estimate back once closed";
}

// The frame-rate box is a diagnostic canvas: off until F2 (or --frame-rate); the renderer's debug figures
// (F3) sit at the top right, clear of it.
TEST_F(UiPaintTest, DiagnosticBoxesShowOnlyWhenAskedAndTheDebugFiguresSitApart) {
    canvas_->diagnostic = true;
    canvas_->sortingOrder = 200;
    MakeImage("Box", Vec2(0, 1), Vec2(0, 1), Vec2(0), Vec2(450, 150), Color(0, 1, 0));
    struct Keys : Component {
        bool sent = false;
        void Update() override {
            if (sent || Time::time() < 0.1) return;
            sent = true;
            PushKeyDown(SDLK_F2, SDL_SCANCODE_F2);
            PushKeyDown(SDLK_F3, SDL_SCANCODE_F3);
        }
    };
    GameObject::Create("Keys")->AddComponent<Keys>();
    const WindowRunReport rep =
        RunWindowedFor(eng, 0.3, {{0.05, File("off.png")}, {0.25, File("on.png")}}, 640, 360, 0.05f);
    ASSERT_EQ(rep.screenshotsWritten, 2);
    Frame off, on;
    ASSERT_TRUE(off.Load(File("off.png")));
    ASSERT_TRUE(on.Load(File("on.png")));
    const Vec3 bg(0.1f, 0.1f, 0.1f);
    EXPECT_TRUE(Near(off.At(20, 20), bg)) << "no box before it is asked for";
    EXPECT_TRUE(Near(off.At(400, 5), bg, 0.04f)) << "no debug figures either";
    EXPECT_TRUE(ui.diagnosticsShown());
    for (Vec2 p : {Vec2(4, 4), Vec2(20, 20), Vec2(140, 40)})
        EXPECT_TRUE(Near(on.At(static_cast<int>(p.x), static_cast<int>(p.y)), Vec3(0, 1, 0))) << p.x << "," << p.y;
    EXPECT_FALSE(Near(on.At(400, 5), bg, 0.04f)) << "the debug figures' box at the top right";
    EXPECT_TRUE(Near(on.At(4, 60), bg)) << "nothing under the frame-rate box";
}

TEST_F(UiPaintTest, AWorldCanvasWithATextureIsAQuadInTheSceneBehindWhatStandsInFront) {
    // A phone screen 5 m ahead, 1 m wide: 100 canvas units to the metre, painted at 2 pixels a unit, its left
    // half red and its right half green; a grey box stands in front of the green half.
    auto* phone = GameObject::Create("Phone");
    phone->transform()->SetPosition(Vec3(0, 0, 5));
    phone->transform()->SetLocalScale(Vec3(0.01f));
    phone->AddComponent<RectTransform>()->sizeDelta = Vec2(100, 60);
    auto* canvas = phone->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    canvas->renderTexture = "phone";
    canvas->texturePixelsPerUnit = 2;
    auto* left = GameObject::Create("Left", phone->transform())->AddComponent<RectTransform>();
    left->SetAnchors(Vec2(0, 0), Vec2(0.5f, 1));
    left->sizeDelta = Vec2(0);
    left->gameObject()->AddComponent<Image>()->color = Color(1, 0, 0);
    auto* right = GameObject::Create("Right", phone->transform())->AddComponent<RectTransform>();
    right->SetAnchors(Vec2(0.5f, 0), Vec2(1, 1));
    right->sizeDelta = Vec2(0);
    right->gameObject()->AddComponent<Image>()->color = Color(0, 1, 0);
    auto* box = GameObject::Create("Box")->AddComponent<MeshRenderer>();
    box->transform()->SetPosition(Vec3(0.3f, 0, 4));
    box->size = Vec3(0.3f, 0.3f, 0.3f);
    box->color = Color(0.5f, 0.5f, 0.5f);
    box->castShadow = false;

    GameWindow window;
    WindowOptions o;
    o.width = 640;
    o.height = 360;
    ASSERT_EQ(window.Open(o), kWindowOk);
    const Frame f = Grab(window, 2);
    int tw = 0, th = 0;
    const bool painted = window.worldCanvases().Texture("phone", &tw, &th) != 0;
    const WorldCanvasStats stats = window.worldCanvases().stats();
    window.Close();
    ASSERT_TRUE(painted);
    EXPECT_EQ(tw, 200);
    EXPECT_EQ(th, 120);
    EXPECT_EQ(stats.canvases, 1);
    Vec2 l, r, top;
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(-25, 0), l));
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(48, 25), r));
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(-25, 40), top));
    EXPECT_TRUE(Near(f.At(static_cast<int>(l.x), 360 - static_cast<int>(l.y)), Vec3(1, 0, 0))) << "left half";
    EXPECT_TRUE(Near(f.At(static_cast<int>(r.x), 360 - static_cast<int>(r.y)), Vec3(0, 1, 0)))
        << "right half, beside the box";
    EXPECT_TRUE(Near(f.At(static_cast<int>(top.x), 360 - static_cast<int>(top.y)), Vec3(0.1f, 0.1f, 0.1f)))
        << "above the screen";
    Vec2 behind;
    ASSERT_TRUE(ui.CanvasToScreen(canvas, Vec2(25, 0), behind));
    const Vec3 hidden = f.At(static_cast<int>(behind.x), 360 - static_cast<int>(behind.y));
    EXPECT_FALSE(Near(hidden, Vec3(0, 1, 0), 0.3f)) << "the box hides the green half behind it";
    // Hits still come through the screen's plane.
    EXPECT_EQ(ui.Raycast(l), left);
}

}  // namespace
}  // namespace engine::render
