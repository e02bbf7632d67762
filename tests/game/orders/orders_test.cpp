/*
 * Plays the order loop frame by frame in a small scene: wait, offer, accept or decline, pick-up,
 * drop-off, then payout or failure. The fixture turns the order system's events into strings in
 * one shared list, and tests compare that list to check both what was raised and in which order.
 * They usually advance to a known event, clear the list, act once, and read what came next.
 * Because the list keeps growing until it is cleared, an old entry can satisfy a later check. A
 * second, smaller fixture skips the loop and asks the order system directly which delivery area it
 * would choose.
 */
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "batch_recorder.h"
#include "game_fixture.h"
#include "gameplay/Hud.h"
#include "gameplay/MiniMap.h"
#include "gameplay/Scenes.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

// A gameplay scene of just the order loop's neighbours, started through the real start-up.
struct OrderLoop : GameFixture {
    OrderManagementSystem* orders = nullptr;
    GameplayManager* gameplay = nullptr;
    InventoryManager* inventory = nullptr;
    GameplayUIManager* hud = nullptr;
    MiniMapHandler* minimap = nullptr;
    Transform* player = nullptr;
    std::vector<Transform*> areas;
    // The order system receives the addresses of these two items, so they are fixture members and
    // not locals of the constructor.
    OrderInfoSO burger, pizza;
    std::vector<std::string> events;
    // Engine times of the latest wait, offer and offer time-out; -1 means it has not happened yet.
    // They let a test measure the gap between two events and not only their order.
    double waitAt = -1, appearAt = -1, timeOutAt = -1;
    std::vector<engine::Subscription> subs;  // declared last: ends before what its handlers write to

    // With the player at the origin the default areas lie 50, 80, 60 and 250 away. Three fall
    // inside the 10 to 100 ring used for choosing an area and one falls outside it. The default
    // step is past the tutorial's hold on offers, which still applies at step 2.
    explicit OrderLoop(int tutorialStep = 13,
                       std::vector<Vec3> areaPositions = {{0, 0, 50}, {0, 0, 80}, {60, 0, 0}, {0, 0, 250}}) {
        // Saved before any component exists, so start-up code that reads the step finds this
        // value.
        SaveSystem::SetCurrentTutorialStep(tutorialStep);
        burger.itemName = "Cheese Burger";
        burger.itemPrice = 7;
        burger.itemRating = 3;
        pizza.itemName = "Pizza";
        pizza.itemPrice = 12;
        pizza.itemRating = 4;
        auto* p = GameObject::Create("Player");
        p->SetTag("Player");
        player = p->transform();
        GameObject::Create("PoolSystemManager")->AddComponent<PoolSystemManager>();
        inventory = GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        inventory->packetObjPrefab = &content::FoodPacketTemplate();
        hud = content::BuildHud();
        minimap = content::BuildMiniMap(nullptr);
        // The root sits far away so that it only matters where a test wants it to.
        auto* root = GameObject::Create("DeliveryAreas");
        root->transform()->SetPosition(Vec3(0, 0, 1000));
        // The root goes in first, so areas[0] is the root and areas[i + 1] is the child built from
        // areaPositions[i].
        areas.push_back(root->transform());
        for (size_t i = 0; i < areaPositions.size(); ++i) {
            auto* a = GameObject::Create("Area" + std::to_string(i + 1), root->transform());
            a->transform()->SetPosition(areaPositions[i]);
            areas.push_back(a->transform());
        }
        auto* tutorial = GameObject::Create("TutorialAreas");
        auto* tp = GameObject::Create("TutorialPickUp", tutorial->transform());
        tp->transform()->SetPosition(Vec3(5, 0, 5));
        auto* td = GameObject::Create("TutorialDrop", tutorial->transform());
        td->transform()->SetPosition(Vec3(-5, 0, 5));
        // The fields are filled straight after the component is added. No frame runs inside this
        // constructor, so the loop does not advance with half of them set.
        orders = GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        orders->pickUpInteractablePoint = &content::PickUpPointTemplate();
        orders->dropInteractablePoint = &content::DropPointTemplate();
        orders->orderInfoSOList = {&burger, &pizza};
        orders->deliveryPointParentTrans = root->transform();
        orders->tutorialPickUpTargetPointTrans = tp->transform();
        orders->tutorialDropTargetPointTrans = td->transform();
        gameplay = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        // Comes last because it needs both the orders and the inventory, and before any frame
        // runs, so the very first "wait" is recorded too.
        Listen();
    }

    void Note(const std::string& e) { events.push_back(e); }
    bool TimeOutShown() const {
        return hud->maleTimeOutPanelObj->activeSelf() || hud->femaleTimeOutPanelObj->activeSelf();
    }
    // Put away by hand, so that a second showing would be seen.
    void HideTimeOut() {
        hud->maleTimeOutPanelObj->SetActive(false);
        hud->femaleTimeOutPanelObj->SetActive(false);
    }
    // Every handler appends to the same list, so entries from the order system and from the
    // inventory keep their relative order. That is how a test can tell that the experience changed
    // before the order was completed. The handlers capture this, and the subscriptions are held in
    // the fixture so that they end with it.
    void Listen() {
        subs.push_back(orders->onWaitForNewOrder.Add([this] {
            waitAt = engine::Time::time();
            Note("wait");
        }));
        subs.push_back(orders->onNewOrderAppear.Add([this](OrderInfoSO* item) {
            appearAt = engine::Time::time();
            Note("appear " + item->itemName);
        }));
        subs.push_back(orders->onCheckNewOrder.Add([this](bool inHand) { Note(inHand ? "check true" : "check false"); }));
        subs.push_back(orders->onOrderAccepted.Add([this] { Note("accepted"); }));
        subs.push_back(orders->onOrderRejected.Add([this] { Note("rejected"); }));
        subs.push_back(orders->onNewOrderTimeOut.Add([this] {
            timeOutAt = engine::Time::time();
            Note("offer timeout");
        }));
        subs.push_back(orders->onOrderStart.Add([this] { Note("start"); }));
        // Minutes and seconds are written without padding: seven seconds left reads "offer tick
        // 0:7", and two minutes reads "order tick 2:0". Expected strings must follow the same
        // form.
        subs.push_back(orders->onNewOrderTimerUpdate.Add(
            [this](int m, int s) { Note("offer tick " + std::to_string(m) + ":" + std::to_string(s)); }));
        subs.push_back(orders->onOrderStartTimerUpdate.Add(
            [this](int m, int s) { Note("order tick " + std::to_string(m) + ":" + std::to_string(s)); }));
        subs.push_back(orders->onOrderFailed.Add([this] { Note("failed"); }));
        subs.push_back(orders->onOrderCompleted.Add([this](int price) { Note("completed " + std::to_string(price)); }));
        subs.push_back(orders->onChoosePickUpInteractablePoint.Add([this](PickUpInteractablePoint*) { Note("pick point"); }));
        subs.push_back(orders->onChooseDropInteractablePoint.Add([this](DropInteractablePoint*) { Note("drop point"); }));
        subs.push_back(inventory->onXPValueChange.Add([this](int xp) { Note("xp " + std::to_string(xp)); }));
    }

    bool Has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }
    int Count(const std::string& e) const {
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    // Looks through the whole list, so an entry recorded earlier counts as seen. Clear the events
    // first when the next occurrence is meant. The ASSERT leaves only this helper; the calling
    // test carries on after a failure.
    void UntilEvent(const std::string& e, float maxSeconds) {
        rt.AdvanceUntil([&] { return Has(e); }, maxSeconds, kDt);
        ASSERT_TRUE(Has(e)) << "never saw " << e;
    }
    // Runs the start-up and the first wait up to the first offer.
    void ToFirstOffer() {
        // Set before the offer draws its item: pick 0 takes the lowest index, which is the burger.
        // The limit of 7 seconds leaves room around the 5 second wait.
        Random(0);
        UntilEvent("wait", 5);
        UntilEvent("appear Cheese Burger", 7);
    }
    // Replaces the engine's random source, so it steers item draws and area draws alike until the
    // next injection. The result is lo + pick, held at hi: Random(1) gives 1 for the range 0 to 1,
    // but 0 for the range 0 to 0.
    void Random(int pick) {
        engine::Random::Inject([pick](int lo, int hi) { return std::min(hi, lo + pick); });
    }
    PickUpInteractablePoint* PickPoint() const { return orders->CurrentPickUpInteractablePoint(); }
    DropInteractablePoint* DropPoint() const { return orders->CurrentDropInteractablePoint(); }
};

}  // namespace

// Follows one untouched round by the clock: 5 seconds of waiting, a 10 second offer, a time-out,
// and the next wait one frame later. The tolerances are fractions of a frame step, because an
// event can only land on a frame.
TEST_F(OrderLoop, WaitOfferTicksTimeOutAndTheNextWait) {
    Random(0);
    UntilEvent("wait", 5);
    EXPECT_TRUE(gameplay->IsInitialize()) << "no wait before the scene is initialised";
    EXPECT_TRUE(log.Contains("OrderSystemManager=> WaitForNewOrder()"));
    const double firstWait = waitAt;
    events.clear();
    UntilEvent("appear Cheese Burger", 7);
    EXPECT_NEAR(appearAt - firstWait, 5.0, 2.5 * kDt);
    // An ASSERT and not an EXPECT, since the next line reads events[1].
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1], "offer tick 0:10") << "the first tick follows the offer at once";
    UntilEvent("offer timeout", 11);
    EXPECT_NEAR(timeOutAt - appearAt, 10.0, 1.5 * kDt);
    std::vector<std::string> expected = {"appear Cheese Burger"};
    // Ticks run from 10 down to 1 and there is none for zero; the time-out takes its place. With
    // the offer and the time-out the list has twelve entries.
    for (int s = 10; s >= 1; --s) expected.push_back("offer tick 0:" + std::to_string(s));
    expected.push_back("offer timeout");
    EXPECT_EQ(events, expected);
    events.clear();
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"wait"}) << "the next wait follows the time-out at once";
    EXPECT_NEAR(waitAt - timeOutAt, kDt, 0.5 * kDt);
    UntilEvent("appear Cheese Burger", 7);
    EXPECT_NEAR(appearAt - waitAt, 5.0, 2.5 * kDt);
}

TEST_F(OrderLoop, DeclineEndsTheOfferWithoutATimeOut) {
    ToFirstOffer();
    Seconds(2.5f);
    events.clear();
    orders->OrderRejected();
    EXPECT_EQ(events, (std::vector<std::string>{"rejected", "check false"}));
    Seconds(4.5f);
    EXPECT_FALSE(Has("offer timeout"));
    EXPECT_EQ(Count("offer tick 0:7"), 0) << "the declined offer ticks no more";
    EXPECT_TRUE(Has("wait"));
    // No offer stands at this moment, so the call logs and raises nothing; the count of "rejected"
    // stays at one.
    orders->OrderRejected();
    EXPECT_TRUE(log.Contains("OrderSystemManager=> OrderRejected() no order is offered"));
    EXPECT_EQ(Count("rejected"), 1);
}

TEST_F(OrderLoop, AcceptRaisesItsEventsInOrderAndPlacesThePickUp) {
    ToFirstOffer();
    events.clear();
    orders->OrderAccepted();
    // No frame runs between the call and this check, so all five events are raised inside
    // OrderAccepted() itself. The pick-up point is chosen before "accepted" goes out, and the
    // first countdown tick, two full minutes, precedes "start".
    EXPECT_EQ(events,
              (std::vector<std::string>{"pick point", "accepted", "order tick 2:0", "start", "check false"}));
    EXPECT_EQ(hud->directionalTxt->text(), "Pick Order From Customer");
    ASSERT_NE(PickPoint(), nullptr);
    const Transform* area = orders->pickNDropPosTrans.get();
    ASSERT_NE(area, nullptr);
    // The chosen area must lie in the ring of 10 to 100 around the player, which rules out the one
    // at 250 and the far root.
    const float d = engine::math::Distance(area->position(), player->position());
    EXPECT_GE(d, 10.0f);
    EXPECT_LE(d, 100.0f);
    EXPECT_EQ(PickPoint()->transform()->position(), area->position());
    EXPECT_TRUE(minimap->MiniMapRoutes()->calculating());
    EXPECT_EQ(minimap->MiniMapRoutes()->destination(), area);
    events.clear();
    orders->OrderAccepted();
    EXPECT_TRUE(events.empty()) << "a second accept without an offer starts nothing";
    EXPECT_TRUE(log.Contains("OrderSystemManager=> OrderAccepted() no order is offered"));
    // Longer than the 10 second offer, so an offer countdown that survived the accept would have
    // timed out by now.
    Seconds(12);
    EXPECT_FALSE(Has("offer timeout")) << "accepting ends the offer countdown";
}

// Takes the two minute order countdown through pause, resume, running out, extension and failure.
// Running out only shows a popup; the order stays alive until it is extended or failed.
TEST_F(OrderLoop, OrderCountdownHoldsWhilePausedTimesOutExtendsAndFails) {
    ToFirstOffer();
    orders->OrderAccepted();
    events.clear();
    Seconds(2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"order tick 1:59", "order tick 1:58"}));
    gameplay->SetIsPaused(true);
    events.clear();
    Seconds(5.0f);
    EXPECT_LE(events.size(), 1u) << "at most the tick already under way";
    gameplay->SetIsPaused(false);
    events.clear();
    // The extra tenth of a second keeps the third tick clear of the edge of the window.
    Seconds(3.1f);
    EXPECT_EQ(events.size(), 3u) << "ticks go on once a second, paused time not counted";

    // Run the clock out: the popup is asked for once and no event is raised.
    rt.AdvanceUntil([&] { return TimeOutShown(); }, 130, kDt);
    ASSERT_TRUE(TimeOutShown());
    EXPECT_TRUE(hud->maleTimeOutPanelObj->activeSelf()) << "no customer stands at the point yet";
    // The popup is not an event, so the last entry is still the tick for one second. As with the
    // offer, zero is not ticked.
    EXPECT_EQ(events.back(), "order tick 0:1");
    HideTimeOut();
    events.clear();
    Seconds(3);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(TimeOutShown()) << "asked for once";
    EXPECT_NE(PickPoint(), nullptr) << "the time-out fails nothing by itself";

    // The clock had run out, so 60 seconds give "1:0", raised inside the call before any frame
    // passes.
    orders->ExtendTimeForCurrentOrder(60);
    EXPECT_EQ(events, std::vector<std::string>{"order tick 1:0"});
    Seconds(1.0f);
    EXPECT_EQ(events.back(), "order tick 0:59");

    events.clear();
    orders->OrderFailed();
    // Only the first entry is checked, which leaves room for other events raised during the
    // failure.
    EXPECT_EQ(events.front(), "failed");
    EXPECT_EQ(PickPoint(), nullptr);
    UntilEvent("wait", 2);
    Seconds(2);
    // The extension ticked 1:0 and 0:59. By now more than three seconds have passed since it, so a
    // countdown still running would have reached 0:57.
    EXPECT_EQ(Count("order tick 0:57"), 0) << "the extended countdown stops with the failure";
}

TEST_F(OrderLoop, DeliverySavesTheOrderAndTheExperienceBeforeCompletion) {
    // Starting values other than zero show that the payout adds to what is saved: 4 orders become
    // 5, and 100 experience becomes 110.
    SaveSystem::SetOrdersCompleted(4);
    SaveSystem::SetTotalXP(100);
    ToFirstOffer();
    orders->OrderAccepted();
    // Kept in a local because PickPoint() returns null once the pick-up is completed, while the
    // test still needs the old point to fire its event again.
    PickUpInteractablePoint* pick = PickPoint();
    ASSERT_NE(pick, nullptr);
    Transform* pickArea = orders->pickNDropPosTrans.get();
    events.clear();
    pick->onInteractionCompleted.Invoke();
    EXPECT_EQ(events, std::vector<std::string>{"drop point"});
    EXPECT_EQ(PickPoint(), nullptr);
    ASSERT_NE(DropPoint(), nullptr);
    EXPECT_EQ(hud->directionalTxt->text(), "Deliver Order");
    EXPECT_NE(orders->pickNDropPosTrans.get(), pickArea) << "the drop-off differs from the pick-up";
    EXPECT_EQ(minimap->MiniMapRoutes()->destination(), orders->pickNDropPosTrans.get());
    pick->onInteractionCompleted.Invoke();
    EXPECT_EQ(Count("drop point"), 1) << "the pick-up point was unhooked";

    Seconds(3);
    events.clear();
    DropPoint()->onInteractionCompleted.Invoke();
    // The experience change comes before the completion, and the completion carries the burger's
    // price of 7.
    EXPECT_EQ(events, (std::vector<std::string>{"xp 110", "completed 7"}));
    EXPECT_EQ(SaveSystem::OrdersCompleted(), 5);
    EXPECT_EQ(SaveSystem::TotalXP(), 110);
    EXPECT_EQ(DropPoint(), nullptr);
    EXPECT_FALSE(minimap->MiniMapRoutes()->calculating());
    events.clear();
    Seconds(2);
    EXPECT_TRUE(Has("wait"));
    // rfind with position 0 can only match at the very start, so this is a prefix test; npos means
    // the entry is no countdown tick.
    for (auto& e : events) EXPECT_EQ(e.rfind("order tick", 0), std::string::npos) << "the countdown stopped";
}

// A kill part-way through the payout must not keep the order without its reward.
TEST_F(OrderLoop, ThePayoutIsSavedInOneBatch) {
    ToFirstOffer();
    orders->OrderAccepted();
    ASSERT_NE(PickPoint(), nullptr);
    PickPoint()->onInteractionCompleted.Invoke();
    ASSERT_NE(DropPoint(), nullptr);
    // Installed only after the pick-up, so what it records starts with the payout. The batch is
    // compared as a list, which fixes the order of the three keys as well as their presence.
    BatchRecorder& saves = BatchRecorder::InstallOverCurrent();
    DropPoint()->onInteractionCompleted.Invoke();
    ASSERT_EQ(saves.batches.size(), 1u);
    // The HUD books the earnings from the completion handler, inside the same batch.
    EXPECT_EQ(saves.batches[0], (std::vector<std::string>{"OrdersCompleted", "TotalXP", "TotalCashEarn"}));
    EXPECT_TRUE(saves.loose.empty());
    EXPECT_EQ(SaveSystem::OrdersCompleted(), 1);
}

// Fails an order while the loop is merely waiting, with neither a pick-up nor a drop-off point
// live. The failure must cope with both being null and still lead back to a wait within two
// frames.
TEST_F(OrderLoop, FailureWithoutALivePointStillReturnsToWaiting) {
    UntilEvent("wait", 5);
    events.clear();
    orders->OrderFailed();
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    Frames(2);
    EXPECT_TRUE(Has("wait"));
}

TEST_F(OrderLoop, EmptyItemListSkipsTheOfferAndKeepsWaiting) {
    // Emptied before the first frame, so the first wait already ends without an item. 5.5 seconds
    // is just past the 5 second wait.
    orders->orderInfoSOList.clear();
    UntilEvent("wait", 5);
    events.clear();
    Seconds(5.5f);
    EXPECT_TRUE(log.Contains("OrderSystemManager=> NewOrderAppear() no order item to offer"));
    EXPECT_FALSE(Has("appear Cheese Burger"));
    Frames(2);
    EXPECT_TRUE(Has("wait")) << "the loop goes back to waiting";
}

namespace {
// Starts the same scene at tutorial step 2, where the wait ends without an offer.
struct TutorialOrders : OrderLoop {
    TutorialOrders() : OrderLoop(2) {}
};
}  // namespace

// Eight seconds is well past the normal wait, so the missing offer is due to the step. Both item
// names are counted because the random draw is not fixed yet at that point.
TEST_F(TutorialOrders, NoOfferUntilPastEnterVehicleThenTheFixedAreas) {
    UntilEvent("wait", 5);
    Seconds(8);
    EXPECT_EQ(Count("appear Cheese Burger") + Count("appear Pizza"), 0) << "step 2 offers nothing";
    // The offer follows within a second of this change, so the loop reads the saved step again
    // while it is held and does not begin a new 5 second wait.
    SaveSystem::SetCurrentTutorialStep(3);
    Random(1);
    UntilEvent("appear Pizza", 1);
    orders->OrderAccepted();
    // The tutorial uses its own two points in a fixed order and not an area from the delivery
    // list.
    EXPECT_EQ(orders->pickNDropPosTrans->gameObject()->name(), "TutorialPickUp");
    PickPoint()->onInteractionCompleted.Invoke();
    EXPECT_EQ(orders->pickNDropPosTrans->gameObject()->name(), "TutorialDrop");
    DropPoint()->onInteractionCompleted.Invoke();
    EXPECT_TRUE(Has("completed 12"));
}

// The area choice, measured from a player at the origin over areas at the given distances.
namespace {
// The root shifts the indices by one: distances[0] is areas[1]. For {5, 50, 80, 150} the ring of
// 10 to 100 holds 50 and 80, indices 2 and 3, so draw 0 gives 2 and draw 1 gives 3.
struct AreaCase {
    const char* what;
    std::vector<float> distances;  // along +Z from the player, in list order after the root
    int last;                      // index in areas (0 = root) excluded as the last chosen, or -1
    int pick;                      // the random draw among candidates
    int expected;                  // index in areas, or -1 for none
};

struct AreaChoice : GameFixture {
    // Returns the areas with the root first and hands the order system back through the reference.
    // The root stands at 5000, outside the ring and farther from its outer edge than the areas in
    // the table.
    std::vector<Transform*> Build(const std::vector<float>& distances, OrderManagementSystem*& orders) {
        auto* root = GameObject::Create("Root");
        root->transform()->SetPosition(Vec3(0, 0, 5000));
        std::vector<Transform*> areas{root->transform()};
        for (size_t i = 0; i < distances.size(); ++i) {
            auto* a = GameObject::Create("A" + std::to_string(i), root->transform());
            a->transform()->SetPosition(Vec3(0, 0, distances[i]));
            areas.push_back(a->transform());
        }
        orders = GameObject::Create("Orders")->AddComponent<OrderManagementSystem>();
        orders->deliveryPointParentTrans = root->transform();
        // The caller asks for a destination without running a frame, so the area list has to be
        // filled in the coroutine's first step.
        orders->StartCoroutine(orders->Initialize());
        return areas;
    }
};
}  // namespace

TEST_F(AreaChoice, RingThenNearestToTheOuterEdge) {
    // With nothing in the ring the distance to 100 decides: for {5, 130, 150} the gaps are 95, 30
    // and 50, so 130 at index 2 wins. In the last row the root is the only area and also the last
    // one chosen, so it is used again and the result is not null.
    const AreaCase cases[] = {
        {"inside the ring, first draw", {5, 50, 80, 150}, -1, 0, 2},
        {"inside the ring, second draw", {5, 50, 80, 150}, -1, 1, 3},
        {"both ends included", {10, 100}, -1, 1, 2},
        {"the last area is left out", {50, 80}, 1, 0, 2},
        {"none inside: nearest to 100", {5, 130, 150}, -1, 0, 2},
        {"a tie goes to the first in list order", {70, 130}, -1, 0, 1},
        {"only the last area is left: reused", {}, 0, 0, 0},
    };
    for (const AreaCase& c : cases) {
        OrderManagementSystem* orders = nullptr;
        std::vector<Transform*> areas = Build(c.distances, orders);
        auto* player = GameObject::Create("P");
        if (c.last >= 0) orders->pickNDropPosTrans = areas[c.last];
        const int pick = c.pick;
        // Unlike OrderLoop's Random() this does not cap at the upper end, so a row's pick has to
        // stay within its number of candidates.
        engine::Random::Inject([pick](int lo, int) { return lo + pick; });
        Transform* got = orders->GetTargetDestination(player->transform());
        Transform* want = c.expected >= 0 ? areas[c.expected] : nullptr;
        EXPECT_EQ(got, want) << c.what;
        // Each row builds a scene of its own, so this one is destroyed and a frame is run before
        // the next is built.
        GameObject::Destroy(orders->gameObject());
        GameObject::Destroy(areas[0]->gameObject());
        GameObject::Destroy(player);
        Frames(1);
    }
    EXPECT_TRUE(log.Contains("candidatePoints = 2"));
    EXPECT_TRUE(log.Contains("candidatePoints = 0"));
}

// Without a parent transform the area list stays empty, and the choice is null for a valid player
// as well as for a missing one. Both causes are logged.
TEST_F(AreaChoice, NoAreasAndNoPlayerGiveNone) {
    auto* orders = GameObject::Create("Orders")->AddComponent<OrderManagementSystem>();
    orders->StartCoroutine(orders->Initialize());
    EXPECT_TRUE(log.Contains("deliveryPointParentTrans is missing"));
    auto* player = GameObject::Create("P");
    EXPECT_EQ(orders->GetTargetDestination(player->transform()), nullptr);
    EXPECT_EQ(orders->GetTargetDestination(nullptr), nullptr);
    EXPECT_TRUE(log.Contains("GetTargetDestination() the player is missing"));
}

// A burger delivery adds 10 experience and one order. INT_MAX - 3 plus 10 does not fit in an int,
// so the sums must stop at the maximum; signed overflow is undefined in C++. The listener is told
// the capped value as well.
TEST_F(OrderLoop, SavedCountersAtTheirMaximumStayThere) {
    SaveSystem::SetOrdersCompleted(INT_MAX);
    SaveSystem::SetTotalXP(INT_MAX - 3);
    ToFirstOffer();
    orders->OrderAccepted();
    PickPoint()->onInteractionCompleted.Invoke();
    DropPoint()->onInteractionCompleted.Invoke();
    EXPECT_EQ(SaveSystem::OrdersCompleted(), INT_MAX);
    EXPECT_EQ(SaveSystem::TotalXP(), INT_MAX);
    EXPECT_TRUE(Has("xp " + std::to_string(INT_MAX)));
}

TEST_F(OrderLoop, NoAreaToChooseDeclinesTheOffer) {
    ToFirstOffer();
    // Emptied once the offer stands, so that the accept itself is what meets the empty list.
    orders->areasRemainedToDeliverList.clear();
    events.clear();
    orders->OrderAccepted();
    // The accept turns into a decline: the same two events as OrderRejected(), with no "accepted"
    // and no countdown tick. The loop then waits and offers again, since an offer needs no area.
    EXPECT_EQ(events, (std::vector<std::string>{"rejected", "check false"}));
    EXPECT_TRUE(log.Contains("OrderSystemManager=> OrderAccepted() no pick-up area to choose"));
    EXPECT_EQ(PickPoint(), nullptr);
    UntilEvent("wait", 2);
    UntilEvent("appear Cheese Burger", 7);
}

TEST_F(OrderLoop, NoDropAreaFailsTheOrderAndReturnsThePickUpPoint) {
    ToFirstOffer();
    orders->OrderAccepted();
    PickUpInteractablePoint* pick = PickPoint();
    ASSERT_NE(pick, nullptr);
    // Both the list and the stored last choice are emptied, so nothing remains that could serve as
    // a drop-off.
    orders->areasRemainedToDeliverList.clear();
    orders->pickNDropPosTrans.reset();
    events.clear();
    pick->onInteractionCompleted.Invoke();
    // A single "failed" and no "drop point": listeners never hear of a drop-off that could not be
    // placed.
    EXPECT_EQ(events, std::vector<std::string>{"failed"});
    EXPECT_TRUE(log.Contains("no drop-off area or point"));
    EXPECT_EQ(DropPoint(), nullptr);
    const PooledObject* drops = PoolSystemManager::Instance()->FindPool(orders->dropInteractablePoint);
    EXPECT_EQ(drops->ActiveCount(), 0) << "nothing is left out of its pool";
}

TEST_F(OrderLoop, DropOffAreaIsChosenBeforeItsPointIsTaken) {
    ToFirstOffer();
    orders->OrderAccepted();
    const Transform* pickArea = orders->pickNDropPosTrans.get();
    const PooledObject* drops = PoolSystemManager::Instance()->FindPool(orders->dropInteractablePoint);
    // Exactly one point lies in the pool, so the front of the queue is certain to be the one taken
    // out below.
    ASSERT_EQ(drops->InactiveCount(), 1);
    const Transform* seenAtSpawn = nullptr;
    // The handler runs while the point is being spawned and notes which area is stored at that
    // moment. Reading it after the call would give the same final value whichever step came first.
    // The subscription is declared after the variable it writes to, so it ends first.
    const engine::Subscription spawned =
        drops->objectToPoolQueue.front()->onSpawn.Add([&] { seenAtSpawn = orders->pickNDropPosTrans.get(); });
    PickPoint()->onInteractionCompleted.Invoke();
    ASSERT_NE(seenAtSpawn, nullptr);
    EXPECT_NE(seenAtSpawn, pickArea) << "the drop-off area is stored before the point comes out of the pool";
    EXPECT_EQ(seenAtSpawn, orders->pickNDropPosTrans.get());
}

// The listeners of an offer's countdown are fixed when the offer appears. One that leaves
// afterwards still hears 10, 9 and 8 within the 2.5 seconds, and one that joins afterwards hears
// nothing until the next offer.
TEST_F(OrderLoop, OfferTicksGoToTheListenersOfTheOfferMoment) {
    std::vector<int> leaving;
    engine::Subscription leaver = orders->onNewOrderTimerUpdate.Add([&](int, int s) { leaving.push_back(s); });
    ToFirstOffer();
    // Listeners changed after the offer appeared do not change whom its countdown ticks to.
    leaver.End();
    std::vector<int> late;
    const engine::Subscription latecomer = orders->onNewOrderTimerUpdate.Add([&](int, int s) { late.push_back(s); });
    Seconds(2.5f);
    EXPECT_TRUE(late.empty()) << "added after the offer: no tick of this offer";
    EXPECT_EQ(leaving, (std::vector<int>{10, 9, 8})) << "removed after the offer: still ticked by it";
    orders->OrderRejected();
    UntilEvent("wait", 2);
    // The first offer's entry is still in the list; without the clear the next line would be
    // satisfied by it at once.
    events.clear();
    UntilEvent("appear Cheese Burger", 7);
    EXPECT_EQ(late, std::vector<int>{10}) << "the next offer ticks to the listeners standing then";
    EXPECT_EQ(leaving.size(), 3u);
}

// Starts a 3 second countdown by hand during the 5 second wait, so no regular offer gets in its
// way. Ticks go only to the function passed in, while the time-out still goes out through the
// shared event and leads to a new wait.
TEST_F(OrderLoop, UpdateNewOrderInfoTicksToItsListenerThenTimesOut) {
    UntilEvent("wait", 5);
    std::vector<std::string> ticks;
    orders->UpdateNewOrderInfo(
        3, [&](int m, int s) { ticks.push_back(std::to_string(m) + ":" + std::to_string(s)); });
    EXPECT_EQ(ticks, std::vector<std::string>{"0:3"}) << "the first tick at once";
    EXPECT_FALSE(Has("offer tick 0:3")) << "only the listener handed over hears it";
    events.clear();
    rt.AdvanceUntil([&] { return Has("offer timeout"); }, 4, kDt);
    EXPECT_EQ(ticks, (std::vector<std::string>{"0:3", "0:2", "0:1"}));
    ASSERT_TRUE(Has("offer timeout"));
    Frames(2);
    EXPECT_TRUE(log.Count("OrderSystemManager=> WaitForNewOrder()") >= 2) << "a time-out waits again";
}

TEST_F(OrderLoop, TimeOutPopupNamesTheLiveCustomersGender) {
    struct Case {
        const char* what;
        bool pickedUp;                     // the drop-off point is the live one
        std::optional<GenderType> gender;  // the customer at the live point
        GenderType expected;
    };
    const Case cases[] = {
        {"pick-up customer", false, GenderType::Female, GenderType::Female},
        {"pick-up point without a customer", false, std::nullopt, GenderType::Male},
        {"drop-off customer", true, GenderType::Female, GenderType::Female},
        {"drop-off point without a customer", true, std::nullopt, GenderType::Male},
    };
    // Two seconds in place of two minutes, set before the first accept so that each round's clock
    // runs out quickly.
    orders->orderCompleteDuration = 2;
    ToFirstOffer();
    for (const Case& c : cases) {
        // The first round uses the offer already standing. Later rounds wait for a new one, which
        // works because the events are cleared at the end of each round.
        if (!orders->IsOfferStanding()) UntilEvent("appear Cheese Burger", 20);
        ASSERT_TRUE(orders->IsOfferStanding()) << c.what;
        orders->OrderAccepted();
        ASSERT_NE(PickPoint(), nullptr) << c.what;
        if (c.pickedUp) PickPoint()->onInteractionCompleted.Invoke();
        // The two point types differ, so both branches are cast to the shared base to give the
        // conditional one type.
        CustomerPointBase* live = c.pickedUp ? static_cast<CustomerPointBase*>(DropPoint())
                                             : static_cast<CustomerPointBase*>(PickPoint());
        ASSERT_NE(live, nullptr) << c.what;
        // The customer standing there, once the point has placed whoever it could: a body of that
        // gender, or nobody.
        Seconds(1.2f);
        if (c.gender) {
            auto* body = GameObject::Create("Customer")->AddComponent<NPCBase>();
            body->genderType = *c.gender;
            live->currentNPCBase = body;
        } else {
            // The point may have placed a customer of its own, so it is cleared to make sure
            // nobody stands there. The popup then falls back to the male panel.
            live->currentNPCBase.reset();
        }
        rt.AdvanceUntil([&] { return TimeOutShown(); }, 4, kDt);
        ASSERT_TRUE(TimeOutShown()) << c.what;
        EXPECT_EQ(hud->femaleTimeOutPanelObj->activeSelf(), c.expected == GenderType::Female) << c.what;
        EXPECT_EQ(hud->maleTimeOutPanelObj->activeSelf(), c.expected == GenderType::Male) << c.what;
        HideTimeOut();
        live->currentNPCBase.reset();
        events.clear();
        // Running out of time does not end an order, so it is failed here to send the loop back to
        // waiting for the next row.
        orders->OrderFailed();
    }
}
