/*
 * Runs the minimap inside the whole gameplay scene, from the courier taking control to an order's
 * route on the map. The fixture prepares layers and saves, builds the scene and lets it run until
 * the gameplay manager reports itself initialised. A test then waits for an offer, accepts it and
 * follows the same route object through the order system, the minimap handler and the renderer's
 * view. One test has a pick-up point reached by the streets and walks the courier; the other puts
 * it where no street leads and checks that the order carries on regardless.
 */
#include <cmath>
#include <string>
#include <vector>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "city/city_builder.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/text_format.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "player/Courier.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The gameplay scene as content builds it, with physics and input, the tutorial done.
struct MiniMapScene : GameFixture {
    engine::InputSystem& input = eng.input();

    // The order matters: layers are registered and the saves written before the scene is built, so
    // that its objects find them when they start.
    MiniMapScene() {
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        SaveSystem::SetCurrentTutorialStep(13);
        // Every vehicle owned, so no vehicle is offered when an order starts.
        for (int i = 0; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
        content::BuildGameplayScene();
        // The wait is bounded and gives up quietly, so a test has to check for itself that
        // initialisation was reached.
        rt.AdvanceUntil([] { return GameplayManager::Instance()->IsInitialize(); }, 10, kDt);
    }

    // Distance on the ground, leaving out height, because the courier's position and the route's
    // points need not share the same y.
    static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(MiniMapScene, TheAcceptedOrderShowsItsRouteAlongTheStreetsAndFollowsTheCourier) {
    ASSERT_TRUE(GameplayManager::Instance()->IsInitialize());
    MiniMapHandler* map = MiniMapHandler::Instance();
    ASSERT_NE(map, nullptr);
    MyCharacterController* courier = MyCharacterController::Instance();
    ASSERT_NE(courier, nullptr);
    engine::MiniMapRenderer* renderer = map->minimapRenderer.get();
    EXPECT_TRUE(map->miniMapObj->activeInHierarchy()) << "the courier took control and the map shows";
    EXPECT_EQ(renderer->camera(), courier->minimapCamera.get());

    // The courier's arrow sits in the middle, pointing up on a map that turns with it.
    Frames(1);
    // A reference to the renderer's own view, so the later reads see what the frames in between
    // have put there.
    const engine::MiniMapView& view = renderer->view();
    ASSERT_TRUE(view.visible);
    ASSERT_EQ(view.marks.size(), 1u);
    EXPECT_EQ(view.marks[0].icon, engine::MiniMapIcon::Arrow);
    EXPECT_NEAR(glm::length(view.marks[0].position), 0.0f, 1e-3f);
    EXPECT_NEAR(view.marks[0].rotation, 0.0f, 1e-2f);
    EXPECT_FALSE(view.routeShown) << "no order yet";

    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    // Offers come in their own time, so the test advances until one stands; accepting earlier
    // would have nothing to accept.
    rt.AdvanceUntil([&] { return orders->IsOfferStanding(); }, 15, kDt);
    ASSERT_TRUE(orders->IsOfferStanding());
    orders->OrderAccepted();
    const engine::Transform* pickUp = orders->pickNDropPosTrans.get();
    ASSERT_NE(pickUp, nullptr);
    engine::MiniMapRoute* route = map->MiniMapRoutes();
    ASSERT_TRUE(route->shown()) << "the pick-up point is reached by the streets";
    EXPECT_EQ(route->destination(), pickUp);
    const Vec3 start = courier->transform()->position();
    EXPECT_LT(Flat(route->points().front(), start), 0.01f);
    EXPECT_EQ(route->points().back(), pickUp->position());
    // Streets can only lengthen the way, so the straight distance is a lower limit; the centimetre
    // allows for rounding.
    EXPECT_GE(route->length(), Flat(start, pickUp->position()) - 0.01f);
    // Every corner between the two ends lies on the asphalt.
    const city::CityLayout& city = city::CityData::Instance->City();
    // Skips two points at either end, where the route joins the streets from places that may lie
    // beside them: of seven points, 2, 3 and 4 are checked. Writing i + 2 < size() also avoids the
    // unsigned wrap that size() - 2 would give on a very short route.
    for (size_t i = 2; i + 2 < route->points().size(); ++i)
        EXPECT_TRUE(city::IsOnRoad(city, route->points()[i])) << "corner " << i;
    Frames(1);
    EXPECT_TRUE(view.routeShown);
    EXPECT_EQ(view.route.size(), route->points().size());
    EXPECT_NEAR(glm::length(view.route.front()), 0.0f, 0.01f) << "the route starts under the arrow";

    // Walking on moves the start of the route with the courier within a few frames.
    const uint64_t before = route->calculations();
    input.FeedControl(content::kStickControl, Vec2(0, 1));
    Seconds(2.0f);
    // A fed control keeps its value until the next feed, so the stick must be put back to zero for
    // the courier to stop.
    input.FeedControl(content::kStickControl, Vec2(0, 0));
    // One frame more than the interval between recalculations, so at least one falls after the
    // walk has ended.
    Frames(route->recalculateEveryFrames + 1);
    const Vec3 now = courier->transform()->position();
    ASSERT_GT(Flat(now, start), 2.0f) << "the courier walked";
    EXPECT_GT(route->calculations(), before);
    // The route may lag behind by up to minimumMove, since a smaller step does not make it
    // calculate again.
    EXPECT_LT(Flat(route->points().front(), now), route->minimumMove + 0.01f);
    EXPECT_TRUE(map->miniMapObj->activeInHierarchy());
}

TEST_F(MiniMapScene, ADestinationOffTheStreetsHidesTheRouteWhileTheOrderGoesOn) {
    MiniMapHandler* map = MiniMapHandler::Instance();
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(orders, nullptr);
    engine::MiniMapRoute* route = map->MiniMapRoutes();
    // The only area left to choose lies far outside the city, beyond any street the route can snap to.
    engine::GameObject* far = engine::GameObject::Create("FarAway");
    far->transform()->SetPosition(Vec3(5000, 0, 5000));
    // A copy, because the list itself is replaced on the next line and has to be put back later.
    const auto cityAreas = orders->areasRemainedToDeliverList;
    orders->areasRemainedToDeliverList = {far->transform()};
    std::vector<std::string> ticks;
    // The subscription is kept in a variable for the length of the test, and ticks is declared
    // before it, so the vector outlives the handler that writes to it.
    const engine::Subscription heard =
        orders->onOrderStartTimerUpdate.Add([&](int m, int s) { ticks.push_back(engine::PadPair(m, s)); });

    rt.AdvanceUntil([&] { return orders->IsOfferStanding(); }, 15, kDt);
    ASSERT_TRUE(orders->IsOfferStanding());
    orders->OrderAccepted();
    ASSERT_EQ(orders->pickNDropPosTrans.get(), far->transform());
    PickUpInteractablePoint* pick = orders->CurrentPickUpInteractablePoint();
    ASSERT_NE(pick, nullptr) << "the order runs with its pick-up point out there";
    // The destination is taken over even though no way leads there; just the drawing is held back.
    EXPECT_EQ(route->destination(), far->transform());
    EXPECT_TRUE(route->calculating());
    EXPECT_FALSE(route->shown());
    Frames(2);
    EXPECT_FALSE(map->minimapRenderer->view().routeShown);
    EXPECT_EQ(CountLines("MiniMapRoute: no route to FarAway; the route is hidden"), 1);

    // The countdown goes on, the route keeps trying without repeating its warning, and the pick-up works.
    Seconds(3.0f);
    ASSERT_GE(ticks.size(), 3u);
    // One tick a second, starting with the full two minutes: the third entry is 120 - 2 = 118
    // seconds, or 01:58.
    EXPECT_EQ(ticks[0], "02:00");
    EXPECT_EQ(ticks[2], "01:58");
    EXPECT_EQ(CountLines("MiniMapRoute: no route to FarAway"), 1);
    EXPECT_FALSE(route->shown());
    // Put back before the pick-up completes, because completing it chooses the drop-off from this
    // list.
    orders->areasRemainedToDeliverList = cityAreas;
    pick->onInteractionCompleted.Invoke();
    ASSERT_NE(orders->CurrentDropInteractablePoint(), nullptr);
    EXPECT_NE(orders->pickNDropPosTrans.get(), far->transform());
    EXPECT_TRUE(route->shown()) << "the drop-off in the city is reached by the streets again";
    Frames(1);
    EXPECT_TRUE(map->minimapRenderer->view().routeShown);
}

}  // namespace
