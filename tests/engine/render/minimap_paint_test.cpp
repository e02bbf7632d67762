// The minimap painted into its texture and shown by a UI image: which way is up, the round frame's cut,
// and the marks.
#include <gtest/gtest.h>

#include <memory>

#include "display_fixture.h"
#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/core/visual.h"
#include "engine/minimap/minimap.h"
#include "engine/render/frame_image.h"
#include "engine/render/minimap_painter.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine::render {
namespace {

using Frame = FrameImage;

// Distance over the three channels together, so small errors in each add up against one tolerance.
// kSky and kMapGround differ only in blue, by 0.3, which is far enough apart that no colour is
// near both.
bool Near(Vec3 a, Vec3 b, float tol = 0.08f) {
    return glm::length(a - b) < tol;
}

const Vec3 kSky(0.1f, 0.1f, 0.1f);
const Vec3 kMapGround(0.1f, 0.1f, 0.4f);
const Vec3 kRed(1, 0, 0), kGreen(0, 1, 0), kYellow(1, 1, 0);

// A 300-pixel map image in the middle of a 640 x 360 window: x 170..470, y 30..330, centre (320, 180).
class MiniMapPaintTest : public DisplayTest {
protected:
    // Nothing follows StartFrames here, so there is no skip or failure to check for; gtest does
    // not run the test body after either.
    void SetUp() override { StartFrames("courier-minimap-"); }

    struct Case {
        const char* what;
        float heading;
        MiniMapShape shape;
    };

    // A red block 30 m north of the camera, a green one 30 m east, a yellow dot 30 m south, on a 50 m map.
    Frame Paint(const Case& c, MiniMapPaintStats* stats = nullptr) {
        // Each call builds its own engine, scene and window. The window is declared after the
        // engine, so it is destroyed first.
        Engine eng = Engine::ForTest();
        auto* cam = GameObject::Create("Main Camera");
        cam->AddComponent<Camera>()->background = Color(kSky.x, kSky.y, kSky.z);
        auto ground = std::make_shared<MiniMapGround>();
        ground->background = Color(kMapGround.x, kMapGround.y, kMapGround.z);
        // Corners are given as x, z, x, z: x -10 to 10 and z 20 to 40 centre the red block on (0,
        // 30).
        ground->areas.push_back({-10, 20, 10, 40, Color(1, 0, 0)});
        ground->areas.push_back({20, -10, 40, 10, Color(0, 1, 0)});
        auto* map = GameObject::Create("MiniMap")->AddComponent<MiniMapRenderer>();
        map->shape = c.shape;
        map->ground = ground;
        auto* mapCam = GameObject::Create("MinimapCamera")->AddComponent<MiniMapCamera>();
        mapCam->transform()->SetPosition(Vec3(0, 60, 0));
        mapCam->transform()->SetEulerAngles(Vec3(0, c.heading, 0));
        // Metres from the centre to the edge, not across: 150 pixels for 50 m is 3 pixels a metre,
        // so things 30 m away land 90 pixels from the centre.
        mapCam->size = 50;
        map->SetCamera(mapCam);
        auto* dot = GameObject::Create("Dot")->AddComponent<MiniMapItem>();
        dot->transform()->SetPosition(Vec3(0, 0, -30));
        dot->color = Color(1, 1, 0);
        map->AddHighlight(dot);

        auto* hud = GameObject::Create("HUD");
        hud->AddComponent<RectTransform>();
        hud->AddComponent<Canvas>()->referenceResolution = Vec2(1920, 1080);
        auto* imageGo = GameObject::Create("MiniMapDisplay", hud->transform());
        // The canvas is laid out for a width of 1920 and the window has 640, a scale of 1/3, so
        // 900 units become 300 pixels.
        imageGo->AddComponent<RectTransform>()->sizeDelta = Vec2(900, 900);
        // The image refers to the painted map by its texture name alone; without it the map would
        // not show in the frame.
        imageGo->AddComponent<Image>()->sprite = map->textureName;

        GameWindow window;
        WindowOptions o;
        o.width = 640;
        o.height = 360;
        // ASSERT_EQ compiles only in functions returning void, and this one returns the frame.
        EXPECT_EQ(window.Open(o), kWindowOk);
        for (int i = 0; i < 3; ++i) window.Frame(eng, 1.0f / 60.0f);
        // Read before the extra Draw below, so the counts cannot include it.
        if (stats) *stats = window.minimap().stats();
        window.Draw(0, true);
        std::vector<uint8_t> rgb;
        ReadFramebuffer(window.drawableWidth(), window.drawableHeight(), rgb);
        Frame f;
        f.width = window.drawableWidth();
        f.height = window.drawableHeight();
        f.rgb = std::move(rgb);
        return f;
    }
};

TEST_F(MiniMapPaintTest, TheCameraHeadingPointsUpAndTheRoundFrameCutsTheCorners) {
    MiniMapPaintStats stats;
    const Frame north = Paint({"north-up-square", 0, MiniMapShape::Square}, &stats);
    EXPECT_TRUE(Near(north.Around(320, 90), kRed)) << "north is up";
    EXPECT_TRUE(Near(north.Around(410, 180), kGreen)) << "east is right";
    EXPECT_TRUE(Near(north.Around(320, 270), kYellow)) << "the dot to the south";
    // This point is 130 pixels left of and above the centre: inside the square's 150, but 184 away
    // along the diagonal, so the round frame further down cuts it off.
    EXPECT_TRUE(Near(north.Around(190, 50), kMapGround)) << "a square map fills its corners";
    EXPECT_TRUE(Near(north.Around(100, 180), kSky)) << "nothing outside the image";
    EXPECT_EQ(stats.maps, 1);
    EXPECT_EQ(stats.drawCalls, 2) << "ground, then route, marks and rim";

    const Frame east = Paint({"east-up-round", 90, MiniMapShape::Round});
    EXPECT_TRUE(Near(east.Around(320, 90), kGreen)) << "facing east, east is up";
    // Turning the heading to 90 swings the red block from (320, 90) to (230, 180), a quarter turn
    // anticlockwise about the centre.
    EXPECT_TRUE(Near(east.Around(230, 180), kRed)) << "and north is to the left";
    EXPECT_TRUE(Near(east.Around(320, 180), kMapGround));
    EXPECT_TRUE(Near(east.Around(190, 50), kSky)) << "the round frame shows the scene in its corners";
}

}  // namespace
}  // namespace engine::render
