/*
 * Checks how highlighted items become marks on the minimap and how a route along streets is
 * calculated, refreshed and hidden. The fixture joins a renderer and a route to a camera hung
 * above the player, with a small street graph as path finder. Tests change the scene, step the
 * runtime, and read what would be drawn from the renderer's view. The view follows at the next
 * frame, while the route's own state can change as soon as it is started, stopped or given another
 * destination.
 */
#include "engine/minimap/minimap.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// A map object (renderer and route) and a player carrying the minimap camera 60 m up.
struct MiniMapFixture : ::testing::Test {
    // Declared first, so the runtime exists before the constructor creates objects in it and is
    // destroyed after the other members.
    Runtime rt;
    LogCapture log;
    MiniMapRenderer* map = nullptr;
    MiniMapRoute* route = nullptr;
    GameObject* player = nullptr;
    MiniMapCamera* cam = nullptr;
    // Shared between fixture and route, so a test can take the path finder away from the route and
    // give the same graph back.
    std::shared_ptr<PathGraph> streets = std::make_shared<PathGraph>();

    MiniMapFixture() {
        Log::SetConsole(false);
        GameObject* go = GameObject::Create("MiniMap");
        map = go->AddComponent<MiniMapRenderer>();
        route = go->AddComponent<MiniMapRoute>();
        map->route = route;
        route->pathFinder = streets;
        player = GameObject::Create("Player");
        player->transform()->SetPosition(Vec3(100, 0, 100));
        cam = GameObject::Create("MinimapCamera", player->transform())->AddComponent<MiniMapCamera>();
        // A local offset under the player, so the camera moves and turns with it and the map's
        // centre and heading follow.
        cam->transform()->SetLocalPosition(Vec3(0, 60, 0));
        // Metres from the map's centre to its edge: something 25 m away lands at 25 / 50 = 0.5.
        cam->size = 50;
        map->SetCamera(cam);
        // Streets every 100 m on a 3 x 3 grid of junctions from (0, 0) to (200, 200).
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) streets->AddNode(Vec3(c * 100.0f, 0, r * 100.0f));
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // Junctions are numbered row by row, so row 1, column 2 is node 5 at (200, 0,
                // 100). Linking each one only to the next column and the next row adds each of the
                // 12 streets once.
                const int i = r * 3 + c;
                if (c < 2) streets->AddEdge(i, i + 1);
                if (r < 2) streets->AddEdge(i, i + 3);
            }
    }
    MiniMapItem* Item(const char* name, Vec3 at, MiniMapIcon icon = MiniMapIcon::Dot) {
        auto* item = GameObject::Create(name)->AddComponent<MiniMapItem>();
        item->transform()->SetPosition(at);
        item->icon = icon;
        return item;
    }
    // The result points into the view's own list, so look it up again after each frame. Null means
    // the item is not drawn.
    const MiniMapMark* MarkOf(const MiniMapItem* item) const {
        for (const MiniMapMark& m : map->view().marks)
            if (m.item == item) return &m;
        return nullptr;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kDt);
    }
};

// Positions are in map units, with 0 at the centre, 1 at the edge, x to the right and y up. For a
// case that is not shown, position and clamped are not read.
struct MarkCase {
    const char* what;
    MiniMapShape shape;
    Vec3 at;
    bool clamp;
    bool shown;
    Vec2 position;
    bool clamped;
};

TEST_F(MiniMapFixture, ItemsAreMarkedWhereTheyStandAroundTheTurnedCamera) {
    // Facing east: east is up on the map and north is to the left.
    player->transform()->SetEulerAngles(Vec3(0, 90, 0));
    // With east up, (140, 0, 60) is 40 m ahead and 40 m to the right, so it lies at (0.8, 0.8).
    // That fits the square, but its distance of about 1.13 is outside the round frame. Clamped
    // items stop at 0.95, just inside the edge.
    const MarkCase cases[] = {
        {"ahead", MiniMapShape::Round, {125, 0, 100}, false, true, {0, 0.5f}, false},
        {"to the north", MiniMapShape::Round, {100, 0, 125}, false, true, {-0.5f, 0}, false},
        {"behind and to the right", MiniMapShape::Square, {80, 0, 90}, false, true, {0.2f, -0.4f}, false},
        {"in the square's corner", MiniMapShape::Square, {140, 0, 60}, false, true, {0.8f, 0.8f}, false},
        {"outside the round frame's corner", MiniMapShape::Round, {140, 0, 60}, false, false, {}, false},
        {"outside, kept on the round rim", MiniMapShape::Round, {200, 0, 100}, true, true, {0, 0.95f}, true},
        {"outside, kept on the square rim",
         MiniMapShape::Square,
         {100, 0, 400},
         true,
         true,
         {-0.95f, 0},
         true},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        map->shape = c.shape;
        MiniMapItem* item = Item(c.what, c.at);
        item->clampToBorder = c.clamp;
        map->AddHighlight(item);
        Frames(1);
        const MiniMapMark* mark = MarkOf(item);
        ASSERT_EQ(mark != nullptr, c.shown);
        if (mark) {
            ExpectNear(mark->position, c.position);
            EXPECT_EQ(mark->clamped, c.clamped);
        }
        // The objects live on through the loop, so each item is taken off the list to keep it out
        // of the next case.
        map->RemoveHighlight(item);
    }
    EXPECT_TRUE(map->view().visible);
    EXPECT_NEAR(map->view().heading, 90.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(map->view().centre, Vec3(100, 60, 100)), 0.0f, 1e-3f);
}

TEST_F(MiniMapFixture, TheHighlightListKeepsEachAddAndDrawsWhatIsEnabled) {
    MiniMapItem* arrow = Item("Arrow", Vec3(100, 0, 110), MiniMapIcon::Arrow);
    arrow->rotateWithObject = true;
    arrow->transform()->SetEulerAngles(Vec3(0, 135, 0));
    player->transform()->SetEulerAngles(Vec3(0, 90, 0));
    MiniMapItem* pin = Item("Pin", Vec3(90, 0, 100), MiniMapIcon::Pin);
    MiniMapItem* unlisted = Item("Unlisted", Vec3(100, 0, 100));

    map->AddHighlight(arrow);
    map->AddHighlight(arrow);
    map->AddHighlight(pin);
    map->AddHighlight(nullptr);
    // Two arrows and a pin make 3; the null added no entry.
    EXPECT_EQ(map->highlightedItems().size(), 3u) << "a repeat counts; none is ignored";
    Frames(1);
    ASSERT_EQ(map->view().marks.size(), 2u) << "an item listed twice is drawn once";
    EXPECT_EQ(MarkOf(arrow)->icon, MiniMapIcon::Arrow);
    // The object faces 135 and the map 90, so the arrow is drawn at 135 - 90 = 45. The pin does
    // not set rotateWithObject and stays at 0 whatever the heading.
    EXPECT_NEAR(MarkOf(arrow)->rotation, 45.0f, 1e-3f) << "the arrow turns against the map's own heading";
    EXPECT_EQ(MarkOf(pin)->rotation, 0.0f);
    EXPECT_EQ(MarkOf(unlisted), nullptr);

    // Removing an item that was never listed changes nothing. Removing the arrow once leaves its
    // second entry, so it is still drawn.
    map->RemoveHighlight(unlisted);
    map->RemoveHighlight(arrow);
    EXPECT_EQ(map->highlightedItems().size(), 2u) << "one remove takes out one entry";
    Frames(1);
    EXPECT_NE(MarkOf(arrow), nullptr);

    pin->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(MarkOf(pin), nullptr) << "a disabled item is not drawn";
    pin->SetEnabled(true);
    GameObject::Destroy(pin->gameObject());
    Frames(2);
    EXPECT_EQ(map->view().marks.size(), 1u) << "a destroyed item reads as none";

    // No camera: the map shows nothing, but keeps its list.
    map->SetCamera(nullptr);
    Frames(1);
    EXPECT_FALSE(map->view().visible);
    EXPECT_TRUE(map->view().marks.empty());
    // Still 2: the arrow, and the entry of the destroyed pin, which stays in the list but draws
    // nothing.
    EXPECT_EQ(map->highlightedItems().size(), 2u);
    map->SetCamera(cam);
    cam->SetEnabled(false);
    Frames(1);
    EXPECT_FALSE(map->view().visible) << "a disabled camera shows nothing either";

    EXPECT_EQ(MiniMapRenderer::all(), std::vector<MiniMapRenderer*>{map});
    // all() holds only active renderers, and deactivation takes this one out at once, without a
    // frame.
    map->gameObject()->SetActive(false);
    EXPECT_TRUE(MiniMapRenderer::all().empty());
}

TEST_F(MiniMapFixture, TheRouteFollowsTheStreetsAndIsRecalculatedAsThePlayerMoves) {
    auto* drop = GameObject::Create("Drop")->AddComponent<MiniMapItem>()->transform();
    drop->SetPosition(Vec3(200, 0, 195));
    route->SetDestination(drop);
    EXPECT_FALSE(route->calculating());
    EXPECT_EQ(route->calculations(), 0u) << "nothing is calculated before it is started";

    route->StartCalculating();
    ASSERT_TRUE(route->shown());
    EXPECT_EQ(route->calculations(), 1u) << "the first route comes at once";
    EXPECT_EQ(route->points().front(), Vec3(100, 0, 100)) << "from the map camera, on the ground";
    EXPECT_EQ(route->points().back(), drop->position());
    // 100 m east to the junction at (200, 0, 100), then 95 m north to the destination.
    EXPECT_NEAR(route->length(), 195.0f, 1e-3f);
    Frames(1);
    ASSERT_TRUE(map->view().routeShown);
    ASSERT_EQ(map->view().route.size(), route->points().size());
    ExpectNear(map->view().route.front(), Vec2(0, 0));
    // 95 m off on a 50 m map: the destination's flag waits on the rim, towards it.
    EXPECT_TRUE(map->view().routeEndClamped);
    const Vec2 end = map->view().route.back();
    // The end lies at (100 / 50, 95 / 50) = (2, 1.9). Only its direction is kept, and the length
    // is cut to the rim less half a flag so that the whole flag stays inside.
    ExpectNear(map->view().routeEnd, end / glm::length(end) * (1.0f - map->flagSize * 0.5f));

    // Standing still costs nothing; moving is caught within a few frames.
    Frames(30);
    EXPECT_EQ(route->calculations(), 1u);
    player->transform()->SetPosition(Vec3(100, 0, 150));
    // Movement is looked at once per interval, so a full interval of frames is needed to be sure
    // of one look.
    Frames(route->recalculateEveryFrames);
    EXPECT_EQ(route->calculations(), 2u);
    // 50 m north, 100 m east and 5 m back south; going by the southern junctions would take 245 m.
    EXPECT_NEAR(route->length(), 155.0f, 1e-3f) << "now by the north-west corner";
    player->transform()->SetPosition(Vec3(100, 0, 150.5f));
    Frames(route->recalculateEveryFrames * 2);
    EXPECT_EQ(route->calculations(), 2u) << "a step under the minimum move is not recalculated";

    // A second destination replaces the first and is calculated at the next frame.
    auto* pick = GameObject::Create("Pick")->transform();
    pick->SetPosition(Vec3(0, 0, 20));
    route->SetDestination(pick);
    EXPECT_FALSE(route->shown()) << "the old route is not shown to the new destination";
    // One frame is enough here: a changed destination does not wait for the interval.
    Frames(1);
    EXPECT_EQ(route->calculations(), 3u);
    EXPECT_EQ(route->points().back(), pick->position());
    cam->size = 200;
    Frames(1);
    EXPECT_FALSE(map->view().routeEndClamped) << "in view, the flag stands on the destination";
    ExpectNear(map->view().routeEnd, map->view().ToMap(pick->position()));

    route->Stop();
    EXPECT_FALSE(route->shown());
    EXPECT_TRUE(route->points().empty());
    Frames(1);
    EXPECT_FALSE(map->view().routeShown);
    player->transform()->SetPosition(Vec3(100, 0, 50));
    Frames(route->recalculateEveryFrames * 2);
    EXPECT_EQ(route->calculations(), 3u) << "a stopped route is not calculated";
}

TEST_F(MiniMapFixture, ARouteThatReachesNoWayIsHiddenUntilItDoes) {
    auto* far = GameObject::Create("Far Away")->transform();
    far->SetPosition(Vec3(500, 0, 500));
    route->SetDestination(far);
    route->StartCalculating();
    // Calculating means the route keeps trying; shown means it has a path. The two differ while
    // the destination is out of reach.
    EXPECT_TRUE(route->calculating());
    EXPECT_FALSE(route->shown());
    Frames(route->recalculateEveryFrames * 3);
    EXPECT_FALSE(map->view().routeShown);
    EXPECT_EQ(log.Count("MiniMapRoute: no route to Far Away; the route is hidden"), 1) << "said once";

    // The destination comes back within reach: the route shows at the next recalculation.
    far->SetPosition(Vec3(200, 0, 210));
    Frames(route->recalculateEveryFrames);
    EXPECT_TRUE(route->shown());

    // The start wanders off the ways and back.
    player->transform()->SetPosition(Vec3(50, 0, 50));
    // (50, 0, 50) is the middle of a block, 50 m from each street around it, which is too far to
    // join one. (50, 0, 5) below is 5 m from a street and works again.
    Frames(route->recalculateEveryFrames);
    EXPECT_FALSE(route->shown());
    player->transform()->SetPosition(Vec3(50, 0, 5));
    Frames(route->recalculateEveryFrames);
    EXPECT_TRUE(route->shown());

    // With no camera to start from, or no path finder, nothing is shown.
    map->SetCamera(nullptr);
    Frames(route->recalculateEveryFrames);
    EXPECT_FALSE(route->shown());
    map->SetCamera(cam);
    route->pathFinder = nullptr;
    route->StartCalculating();
    EXPECT_FALSE(route->shown());
    route->pathFinder = streets;
    // Starting again calculates at once, so the restored path finder takes effect without waiting
    // for a frame.
    route->StartCalculating();
    EXPECT_TRUE(route->shown());
    GameObject::Destroy(far->gameObject());
    Frames(route->recalculateEveryFrames + 1);
    EXPECT_FALSE(route->shown()) << "a destroyed destination hides the route";
}

}  // namespace
