/*
 * Checks the minimap wrapper and the dot that follows a bone on the screen, each against small
 * hand-made objects instead of the full gameplay scene. The wrapper tests build a map, call
 * MiniMapHandler, and read the outcome from the renderer, the display object and the route it
 * drives. What the renderer's view holds is read after a frame has run, while the camera, the
 * highlights and the route's state are read straight after the call. The dot tests move a bone in
 * front of a fixed camera and compare the laid-out dot with screen positions worked out by hand.
 */
#include <cmath>
#include <string>

#include "Scripts/FollowPlayerOnUI.h"
#include "Scripts/MiniMapHandler.h"
#include "city/city_layout.h"
#include "engine/core/visual.h"
#include "engine/ui/ui_system.h"
#include "game_fixture.h"
#include "gameplay/MiniMap.h"

using engine::GameObject;
using engine::MiniMapCamera;
using engine::MiniMapItem;
using engine::Vec2;
using engine::Vec3;

namespace {

// Supplies bare cameras and points at chosen positions; the map itself is built in the tests,
// because some need a city's streets and others need parts left out.
struct MiniMapWrapper : GameFixture {
    MiniMapCamera* Camera(Vec3 at) {
        auto* cam = GameObject::Create("MinimapCamera")->AddComponent<MiniMapCamera>();
        cam->transform()->SetPosition(at);
        return cam;
    }
    engine::Transform* Point(const char* name, Vec3 at) {
        auto* t = GameObject::Create(name)->transform();
        t->SetPosition(at);
        return t;
    }
};

TEST_F(MiniMapWrapper, SetMiniMapShowsThroughTheCameraAndHidesOnlyTheDisplay) {
    // Built without a city layout, which is enough here because no route is asked for.
    MiniMapHandler* map = content::BuildMiniMap(nullptr);
    engine::MiniMapRenderer* renderer = map->minimapRenderer.get();
    GameObject* display = map->miniMapObj.get();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->activeSelf()) << "hidden until someone takes control";
    // Switched off by hand, so that the later check proves SetMiniMap() turned it on and did not
    // just find it active.
    renderer->gameObject()->SetActive(false);

    MiniMapCamera* cam = Camera(Vec3(10, 60, 10));
    map->SetMiniMap(true, cam);
    EXPECT_TRUE(renderer->gameObject()->activeSelf()) << "the renderer's object is activated";
    EXPECT_EQ(renderer->camera(), cam);
    EXPECT_TRUE(display->activeSelf());
    // The view is filled in as frames run, so one must pass before its visibility can be compared.
    Frames(1);
    EXPECT_TRUE(renderer->view().visible);

    map->SetMiniMap(false, nullptr);
    EXPECT_TRUE(renderer->gameObject()->activeSelf()) << "the renderer stays active";
    EXPECT_EQ(renderer->camera(), nullptr);
    EXPECT_FALSE(display->activeSelf());
    Frames(1);
    EXPECT_FALSE(renderer->view().visible);

    // Shown with no camera: the display is up and the map is empty.
    map->SetMiniMap(true, nullptr);
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(renderer->camera(), nullptr);
}

TEST_F(MiniMapWrapper, HighlightsArePassedOnUnchanged) {
    MiniMapHandler* map = content::BuildMiniMap(nullptr);
    // Held by reference, so the sizes below follow later additions and removals without asking
    // again.
    const auto& items = map->minimapRenderer->highlightedItems();
    auto* a = GameObject::Create("A")->AddComponent<MiniMapItem>();
    auto* b = GameObject::Create("B")->AddComponent<MiniMapItem>();
    map->AddHighlightItem(a);
    map->AddHighlightItem(a);
    EXPECT_EQ(items.size(), 2u) << "an item already highlighted is added again";
    map->RemoveHighItem(b);
    EXPECT_EQ(items.size(), 2u) << "removing one not highlighted changes nothing";
    // A removal takes out one entry and not all entries of that item: A was added twice, so the
    // list goes from two to one.
    map->RemoveHighItem(a);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].get(), a);
}

TEST_F(MiniMapWrapper, MissingPiecesMakeTheOperationsDoNothing) {
    // This handler has neither renderer, display nor route. The calls below pass by simply
    // returning, except ShowRoute(), which must also leave one log line.
    auto* bare = GameObject::Create("MiniMapHandler")->AddComponent<MiniMapHandler>();
    ASSERT_EQ(MiniMapHandler::Instance(), bare);
    auto* item = GameObject::Create("Item")->AddComponent<MiniMapItem>();
    bare->SetMiniMap(true, Camera(Vec3(0)));
    bare->AddHighlightItem(item);
    bare->RemoveHighItem(item);
    bare->HideRoute();
    EXPECT_EQ(bare->MiniMapRoutes(), nullptr);
    bare->ShowRoute(Point("Drop", Vec3(0, 0, 30)));
    EXPECT_EQ(log.Count("MiniMapHandler => ShowRoute() there is no route component"), 1)
        << "the order goes on without a route";

    // A renderer without its display still follows the camera.
    MiniMapHandler* built = content::BuildMiniMap(nullptr);
    EXPECT_EQ(MiniMapHandler::Instance(), bare) << "the first instance keeps the slot";
    GameObject::Destroy(built->miniMapObj.get());
    // Destruction is carried out as the frame runs, so the display is really gone only after this.
    Frames(1);
    MiniMapCamera* cam = Camera(Vec3(5, 60, 5));
    built->SetMiniMap(true, cam);
    EXPECT_EQ(built->minimapRenderer->camera(), cam);

    // The second handler, built above, is still alive at this point, yet Instance() ends up null:
    // the slot is emptied and not handed on to it.
    GameObject::Destroy(bare->gameObject());
    Frames(1);
    EXPECT_EQ(MiniMapHandler::Instance(), nullptr) << "the slot is cleared with its holder";
}

TEST_F(MiniMapWrapper, ARouteShownOverAnotherReplacesItsDestinationAndRestarts) {
    const city::CityLayout& city = city::DefaultCity();
    MiniMapHandler* map = content::BuildMiniMap(&city);
    // Sixty units straight above the player's start, so the route has a starting place on the
    // city's streets.
    MiniMapCamera* cam = Camera(city.playerStart.position + Vec3(0, 60, 0));
    map->SetMiniMap(true, cam);
    engine::MiniMapRoute* route = map->MiniMapRoutes();
    ASSERT_NE(route, nullptr);

    engine::Transform* first = Point("First", city.deliveryAreas[1].position);
    engine::Transform* second = Point("Second", city.deliveryAreas[2].position);
    map->ShowRoute(first);
    ASSERT_TRUE(route->shown());
    EXPECT_EQ(route->destination(), first);
    // Kept to show that the second ShowRoute() calculates exactly once, inside the call, since no
    // frame runs between the two reads.
    const uint64_t calculated = route->calculations();
    map->ShowRoute(second);
    EXPECT_EQ(route->destination(), second);
    EXPECT_EQ(route->calculations(), calculated + 1) << "calculated again at once";
    ASSERT_TRUE(route->shown());
    EXPECT_EQ(route->points().back(), second->position());
    Frames(1);
    EXPECT_TRUE(map->minimapRenderer->view().routeShown);

    map->HideRoute();
    EXPECT_FALSE(route->calculating());
    Frames(1);
    EXPECT_FALSE(map->minimapRenderer->view().routeShown);

    // Off the streets altogether: hidden, with one line saying so.
    engine::Transform* lost = Point("Lost", Vec3(city.groundHalfExtent, 0, city.groundHalfExtent));
    // Calculating and shown are separate states: with no way to the corner of the ground the route
    // goes on trying but is not drawn. HideRoute() above ends the trying too.
    map->ShowRoute(lost);
    EXPECT_TRUE(route->calculating());
    EXPECT_FALSE(route->shown());
    EXPECT_TRUE(log.Contains("MiniMapRoute: no route to Lost; the route is hidden"));
}

// A camera at the origin looking north on a 1280 x 720 screen, a stretched canvas and the dot on it.
struct Follower : GameFixture {
    engine::UISystem& ui = eng.ui();
    engine::Camera* cam = nullptr;
    engine::RectTransform* dot = nullptr;
    engine::Image* image = nullptr;
    engine::Transform* bone = nullptr;
    FollowPlayerOnUI* follow = nullptr;

    // The canvas uses constant pixel size and fills the 1280 x 720 screen, so canvas units equal
    // pixels and the dot's centre can be compared with screen positions directly. The image starts
    // as faint red, a colour the follower has to replace.
    Follower() {
        ui.SetScreenSize(1280, 720);
        cam = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
        cam->fieldOfView = 60;
        auto* canvas = GameObject::Create("Hud");
        auto* c = canvas->AddComponent<engine::Canvas>();
        c->scaleMode = engine::ScaleMode::ConstantPixelSize;
        canvas->AddComponent<engine::RectTransform>()->Stretch();
        GameObject* dotGo = GameObject::Create("Dot", canvas->transform());
        dot = dotGo->AddComponent<engine::RectTransform>();
        dot->sizeDelta = Vec2(20, 20);
        image = dotGo->AddComponent<engine::Image>();
        image->color = engine::Color(1, 0, 0, 0.25f);
        bone = GameObject::Create("Head")->transform();
        follow = dotGo->AddComponent<FollowPlayerOnUI>();
        follow->targetBone = bone;
        follow->uiDot = dot;
        follow->mainCam = cam;
    }
    // The layout must run first, because screenRect() reflects the last layout and not a position
    // set since.
    Vec2 DotCentre() {
        ui.Layout();
        return dot->screenRect().center();
    }
};

TEST_F(Follower, TheDotSitsOverTheBoneAsTheCameraSeesIt) {
    EXPECT_EQ(image->color, engine::Color::White()) << "opaque white from its first enable";
    // Half the height the camera sees ten units ahead: half of the 60 degree field is 30 degrees,
    // so 10 * tan(30) is about 5.77. Half the width is that times 1280 / 720, about 10.26. A bone
    // at those offsets lands exactly on the screen's edge.
    const float edge = 10.0f * std::tan(30.0f * engine::math::kDeg2Rad);
    struct Case {
        const char* what;
        Vec3 bone;
        Vec2 screen;
    };
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, {640, 360}},
        {"at the right edge", {edge * 1280.0f / 720.0f, 0, 10}, {1280, 360}},
        {"at the top edge", {0, edge, 10}, {640, 720}},
        {"half way down on the left", {-edge * 1280.0f / 720.0f * 0.5f, -edge * 0.5f, 10}, {320, 180}},
    };
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bone->SetPosition(c.bone);
        Frames(1);
        const Vec2 at = DotCentre();
        EXPECT_NEAR(at.x, c.screen.x, 0.05f);
        EXPECT_NEAR(at.y, c.screen.y, 0.05f);
    }

    image->color = engine::Color(0, 0, 1, 0.5f);
    // A disable and enable pair is needed, as enabling a component that is already enabled would
    // not count as a new enable.
    follow->SetEnabled(false);
    follow->SetEnabled(true);
    EXPECT_EQ(image->color, engine::Color::White()) << "each enable makes it opaque white again";

    // A lost reference leaves the dot where it is.
    const Vec2 before = DotCentre();
    GameObject::Destroy(bone->gameObject());
    // The first frame carries out the destruction; the second has the follower run with its bone
    // already gone.
    Frames(2);
    const Vec2 after = DotCentre();
    EXPECT_EQ(after, before);
}

}  // namespace
