// The customer points and the courier's hand on the real gameplay scene: an order is accepted, its
// pick-up customer stands with the packet, the packet hops into the courier's hand, the customers
// thank and walk off, and failures send every lent body and packet back once.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/SoundManager.h"
#include "engine/core/prefs.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "engine/services/services.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "player/Courier.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

// Tests call Start, then Accept, then Work, in that order. The pointers are null until Start has
// brought the gameplay scene up, and they point at objects the scene owns.
struct Customers : GameFixture {
    OrderManagementSystem* orders = nullptr;
    MyCharacterController* courier = nullptr;
    PlayerItemHolder* holder = nullptr;
    GameplayUIManager* hud = nullptr;
    AnalyticsManager* analytics = nullptr;
    int price = 0;

    Customers() {
        // Both calls change static state that exists outside the scene, so they run before Start
        // builds it.
        engine::Physics::ResetLayers();
        SaveSystem::SetCurrentTutorialStep(13);
    }

    // The gameplay scene, started; with templates false the pedestrian manager has none.
    void Start(bool templates = true) {
        // The walker count and the template list are changed between BeginBuild and EndBuild,
        // before the frames in which the pedestrian manager initialises, so it starts with these
        // values.
        rt.BeginBuild();
        content::BuildGameplayScene();
        auto* npcs = GameObject::Find("NPCManager")->GetComponent<NPCManager>();
        // A few walkers are enough around the points.
        npcs->totalWalkingNPCsStrength = 8;
        if (!templates) npcs->nPCBasePrefabList.clear();
        // The analytics facade of the services tree; three orders were accepted before.
        engine::Prefs::SetInt(SaveKeys::currentOrders, 3);
        // Created after the stored order count is written. That 3 is the number the expected event
        // names end in, as in "Complete pickOrder3".
        analytics = GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
        analytics->showLogs = true;
        rt.EndBuild();
        // The singletons are read only after the gameplay manager exists and reports that it is
        // initialised, for which it has 30 s of game time. A failed ASSERT here leaves this helper
        // alone; the calling test goes on.
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); }, 30,
                        kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
        orders = OrderManagementSystem::Instance();
        courier = MyCharacterController::Instance();
        holder = courier->playerItemHolder.get();
        hud = GameplayUIManager::Instance();
        // The points drive the HUD's exit button and its pick-up and drop-off labels.
        ASSERT_TRUE(hud->ExitButttton && hud->Pickup && hud->DropOff);
    }
    // An order accepted, and its pick-up customer standing at the point.
    PickUpInteractablePoint* Accept() {
        // Waits up to 15 s for an offer, accepts it, then gives the customer up to 2 s to appear.
        // The point comes back even if nobody came, which the test without templates depends on;
        // it is null if the order has no pick-up point, so callers check it.
        rt.AdvanceUntil([&] { return orders->IsOfferStanding(); }, 15, kDt);
        EXPECT_TRUE(orders->IsOfferStanding());
        price = orders->currentOrderInfoSO ? orders->currentOrderInfoSO->itemPrice : 0;
        orders->OrderAccepted();
        PickUpInteractablePoint* pick = orders->CurrentPickUpInteractablePoint();
        if (pick) rt.AdvanceUntil([&] { return pick->CurrentNPCBase() != nullptr; }, 2, kDt);
        return pick;
    }
    // The courier works a point: a detector starts the interaction, then the point acts.
    void Work(CustomerPointBase* point) {
        // The start has to come first: it is the call that hands the courier to the point, while
        // OnInteract takes no argument.
        point->OnInteractionStarted(courier);
        point->OnInteract();
    }
    const PooledObject* PoolOf(const engine::Template& t) const {
        // Pools are looked up by the template's address, so the argument has to be the shared
        // template itself and not a copy of it.
        return PoolSystemManager::Instance()->FindPool(&t);
    }
    // Bodies out of the pool, over every look.
    int BodiesOut() const {
        // Walkers and customers are counted alike, since both come from the same looks. A look
        // that has no pool yet adds nothing.
        int out = 0;
        for (const engine::Template* t : NPCManager::Instance()->nPCBasePrefabList)
            if (const PooledObject* p = PoolSystemManager::Instance()->FindPool(t)) out += p->ActiveCount();
        return out;
    }
    // The order progression events so far, as game analytics and app analytics recorded them.
    static std::vector<std::string> Progression() {
        // Each recorded line is parsed as JSON, and only those of kind "progression" are kept, as
        // status, space, name. The tests compare whole lists, so the order of recording counts
        // too.
        std::vector<std::string> out;
        for (const std::string& line : engine::services::Services::Get().gameAnalyticsSink().recent()) {
            const nlohmann::json r = nlohmann::json::parse(line);
            if (r["kind"] == "progression")
                out.push_back(r["status"].get<std::string>() + " " + r["progression"].get<std::string>());
        }
        return out;
    }
    // Only the event names are kept. App analytics joins status and order without a space, so the
    // same step reads "CompletepickOrder3" here and "Complete pickOrder3" in the list above.
    static std::vector<std::string> AppEvents() {
        std::vector<std::string> out;
        for (const std::string& line : engine::services::Services::Get().appAnalyticsSink().recent()) {
            const nlohmann::json r = nlohmann::json::parse(line);
            if (r["kind"] == "event") out.push_back(r["event"]);
        }
        return out;
    }
    // The highlight shows the body's minimap item.
    static bool Highlighted(NPCBase* b) { return b->minimapItem && b->minimapItem->enabled(); }
};

}  // namespace

TEST_F(Customers, ThePickUpCustomerWaitsWithThePacketAndVehiclesPassThroughIt) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    NPCBase* customer = pick->CurrentNPCBase();
    ASSERT_NE(customer, nullptr);
    // The manager culls the walkers on its own list by distance, so a customer on that list could
    // vanish from its point.
    for (const auto& w : NPCManager::Instance()->activeSpawnedNPCObjList) EXPECT_NE(w.get(), customer);
    EXPECT_EQ(customer->transform()->parent(), pick->customerSpawnPos.get());
    EXPECT_EQ(customer->CurrentNPCStateType(), NPCStateType::IdleState);
    ASSERT_TRUE(customer->GetNPCItemHolder()->HasItem());
    EXPECT_EQ(customer->GetNPCItemHolder()->currentItemHoldingTrans->parent(),
              customer->GetCharacterRigHandler()->itemHoldingHandPosTrans.get());
    // The packet has exactly one holder at a time. Once the customer has it the point lets go of
    // its reference, so a failure does not give it back from both.
    EXPECT_EQ(pick->deliveryPacketTrans.get(), nullptr) << "the packet is the customer's now";
    const engine::LayerMask vehicles = engine::LayerBit(engine::Physics::NameToLayer("VehicleComponent"));
    // Compared for equality: the vehicle layer is the only one excluded, so the customer still
    // collides with everything else.
    EXPECT_EQ(customer->Collider()->excludeLayers(), vehicles);
    EXPECT_TRUE(pick->glowAreaObj->activeSelf());
    EXPECT_TRUE(pick->arrowObj->activeSelf());
    EXPECT_TRUE(pick->col->enabled());
    // The highlight and the release from kinematic come a moment after the spawn, so they are
    // checked after a short wait.
    Seconds(0.15f);
    EXPECT_TRUE(Highlighted(customer));
    EXPECT_FALSE(customer->RB()->isKinematic());
    // The customer is no longer kinematic and could be pushed or drift, so its spot is checked
    // again after 3 s.
    Seconds(3);
    EXPECT_LT(glm::length(customer->transform()->position() - pick->customerSpawnPos->position()), 0.05f)
        << "a customer stays on its spot";
}

TEST_F(Customers, CuesRunStrictlyInsideFiveMetres) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    // A bare transform takes the courier's place as what the point measures its distance to. It
    // can be put at exactly 5 m, with no physics or input to move it.
    auto* stand = GameObject::Create("Stand")->transform();
    pick->playerTrans_ = stand;
    const Vec3 at = pick->transform()->position();
    const engine::Color white = hud->exitButtonRestColor;  // the button's own colour

    stand->SetPosition(at + Vec3(5, 0, 0));
    Frames(10);
    EXPECT_FALSE(hud->Pickup->gameObject()->activeSelf()) << "exactly 5 m: no cues";
    EXPECT_EQ(hud->ExitButttton->color, white);

    stand->SetPosition(at + Vec3(4.99f, 0, 0));
    // The colour and the scale change over time, so they get 30 frames to move off their resting
    // values before they are compared.
    Frames(30);
    EXPECT_TRUE(hud->Pickup->gameObject()->activeSelf());
    EXPECT_FALSE(hud->DropOff->gameObject()->activeSelf()) << "each point drives its own label";
    EXPECT_NE(hud->ExitButttton->color, white) << "the exit button cycles through the hues";
    EXPECT_GT(hud->Pickup->transform()->localScale().x, 1.0f) << "the label pulses";

    stand->SetPosition(at + Vec3(6, 0, 0));
    // A single frame outside the range must both hide the label and undo the effects: colour and
    // scale go back to rest and do not stay wherever the cycle had got to.
    Frames(1);
    EXPECT_FALSE(hud->Pickup->gameObject()->activeSelf());
    EXPECT_EQ(hud->ExitButttton->color, white);
    EXPECT_EQ(hud->Pickup->transform()->localScale(), Vec3(1));
}

TEST_F(Customers, ThePacketHopsIntoTheHandAndBothCustomersThankAndWalkOff) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    NPCBase* giver = pick->CurrentNPCBase();
    // This one transform is followed through the whole delivery, from giver to courier to taker.
    // Each hand-over is checked against the same pointer, so a swapped copy would be noticed.
    Transform* packet = giver->GetNPCItemHolder()->currentItemHoldingTrans.get();
    ASSERT_NE(packet, nullptr);
    const Vec3 start = packet->position();
    EXPECT_TRUE(Progression().empty());
    Work(pick);
    // One press tells two things, in this order: the pick-up is complete and the drop-off has
    // begun.
    EXPECT_EQ(Progression(), (std::vector<std::string>{"Complete pickOrder3", "Start dropOrder3"}));
    EXPECT_EQ(AppEvents(), (std::vector<std::string>{"CompletepickOrder3", "StartdropOrder3"}));
    EXPECT_FALSE(giver->GetNPCItemHolder()->HasItem());
    EXPECT_FALSE(pick->col->enabled()) << "the detectors lose the point";
    EXPECT_FALSE(pick->glowAreaObj->activeSelf());
    EXPECT_FALSE(Highlighted(giver));
    // The courier counts as holding the packet from the press on, while it is still in the air. It
    // becomes a child of the hand only when the hop ends.
    ASSERT_EQ(holder->holdingItemObjTrans.get(), packet);

    // A hop of 1 m over the straight line to the hand, highest half way, then in the hand.
    Transform* hand = courier->GetItemHoldingParentTrans();
    float highest = 0, highestAt = 0;
    const double t0 = engine::Time::time();
    // Ends one frame short of the hop's length, so only the flight is measured and not the packet
    // already resting in the hand.
    while (engine::Time::time() - t0 < PlayerItemHolder::kArcSeconds - kDt) {
        Frames(1);
        const float t = static_cast<float>(engine::Time::time() - t0) / PlayerItemHolder::kArcSeconds;
        // The straight line is worked out anew each frame towards where the hand is now. The
        // height above it is the hop itself: at t = 0.5 it should be close to 1 m.
        const Vec3 line = start + (hand->position() - start) * std::clamp(t, 0.0f, 1.0f);
        if (packet->position().y - line.y > highest) {
            highest = packet->position().y - line.y;
            highestAt = t;
        }
    }
    EXPECT_NEAR(highest, 1.0f, 0.05f);
    EXPECT_NEAR(highestAt, 0.5f, 0.1f);
    Frames(2);
    EXPECT_EQ(packet->parent(), hand);
    EXPECT_EQ(packet->localPosition(), Vec3(0));

    // A second press before the detectors have let go moves nothing and tells nothing.
    Work(pick);
    EXPECT_EQ(holder->holdingItemObjTrans.get(), packet);
    // Still the two events of the first press. The customer's hand is empty by now, so the second
    // press has nothing to pass on.
    EXPECT_EQ(Progression().size(), 2u);

    // The giver thanks, waits 2 s, then walks 5 s away from the point's facing and leaves with it.
    SoundManager* sound = SoundManager::Instance();
    // The customer's look is picked at random, so the sound to expect has to be chosen from the
    // body's own gender.
    const auto thanks = [&](NPCBase* b) {
        return b->GetGenderType() == GenderType::Male ? sound->maleThankYouSFX.get() : sound->femaleThankYouSFX.get();
    };
    Frames(1);
    EXPECT_TRUE(thanks(giver)->isPlaying());
    const Vec3 from = giver->transform()->position();
    // With the frame before it this is just over 1.5 s after the press, inside the 2 s of thanks,
    // so no walking order may exist yet.
    Seconds(1.5f);
    EXPECT_EQ(giver->GetBasicMovement()->movementValue, Vec3(0)) << "still thanking";
    // Then off over the walkable ground at its mover's pace: the house behind the spot has walls,
    // and the way round them is taken instead of pushing into one.
    float walked = 0, offMesh = 0;
    Vec3 last = from;
    // Adds up the horizontal length of every frame's step, so a way round a wall counts in full,
    // unlike the straight distance from the start. It also keeps the largest horizontal gap
    // between the body and the nearest walkable ground.
    const auto follow = [&](float seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) {
            Frames(1);
            Vec3 step = giver->transform()->position() - last;
            step.y = 0;
            walked += glm::length(step);
            last = giver->transform()->position();
            const std::optional<Vec3> ground = engine::Navigation::SamplePosition(last, 5);
            // With no walkable ground within 5 m the gap is set to 99, which is sure to fail the
            // limit of 0.8 below.
            Vec3 gap = ground ? *ground - last : Vec3(99);
            gap.y = 0;
            offMesh = std::max(offMesh, glm::length(gap));
        }
    };
    // About 2.5 s after the press, so roughly half a second into the walk: long enough for the
    // body to have turned to its way.
    follow(1.0f);
    const Vec3 order = giver->GetBasicMovement()->movementValue;
    EXPECT_NEAR(glm::length(order), 1, 1e-3f);
    EXPECT_NEAR(giver->GetNPCAnimationHandler()->animator->GetFloat("MovementMagnitude"), 1, 1e-3f);
    EXPECT_GT(glm::dot(giver->transform()->forward(), order), 0.7f) << "it faces its way";
    // Now about 6.4 s after the press. The walk has lasted 4.4 s, which at 3 m/s is 13.2 m; the
    // limit of 11 leaves room for setting off and turning. The point is due to leave at 2 + 5 = 7
    // s, so it must still be out.
    follow(3.9f);
    EXPECT_TRUE(pick->gameObject()->activeSelf());
    Vec3 gone = last - from;
    gone.y = 0;
    EXPECT_GT(walked, 11.0f) << "4.4 s at 3 m/s, no wall in the way";
    EXPECT_GT(glm::length(gone), 8.0f) << "well away from the spot";
    EXPECT_LT(offMesh, 0.8f) << "on the walkable ground all the way";
    // Brings the time to about 7.2 s, just past the end of the walk, when point and giver must
    // both have gone back.
    Seconds(0.8f);
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    EXPECT_FALSE(giver->gameObject()->activeSelf());
    // The exclusion is the customer's and not the body's. If it stayed, a later walker made from
    // the same copy would let vehicles through.
    EXPECT_EQ(giver->Collider()->excludeLayers(), 0u) << "back in the pool it can be hit again";

    // The drop-off customer takes the packet and thanks; the order pays out.
    DropInteractablePoint* drop = orders->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    rt.AdvanceUntil([&] { return drop->CurrentNPCBase() != nullptr; }, 2, kDt);
    NPCBase* taker = drop->CurrentNPCBase();
    ASSERT_NE(taker, nullptr);
    EXPECT_FALSE(taker->GetNPCItemHolder()->HasItem()) << "a drop-off customer waits empty-handed";
    // Read before the hand-over, because the save may already hold completed orders; only the step
    // of one is checked.
    const int done = SaveSystem::OrdersCompleted();
    Work(drop);
    EXPECT_EQ(Progression().back(), "Complete DropOrder3");
    EXPECT_EQ(AppEvents().back(), "CompleteDropOrder3");
    EXPECT_FALSE(holder->HasItem());
    EXPECT_EQ(taker->GetNPCItemHolder()->currentItemHoldingTrans.get(), packet);
    EXPECT_EQ(SaveSystem::OrdersCompleted(), done + 1);
    Frames(1);
    EXPECT_TRUE(thanks(taker)->isPlaying());
    // Covers the taker's own 2 s of thanks and 5 s of walking, with half a second to spare.
    Seconds(7.5f);
    EXPECT_FALSE(drop->gameObject()->activeSelf());
    EXPECT_FALSE(packet->gameObject()->activeSelf()) << "the packet went back with the customer's body";
    EXPECT_EQ(PoolOf(content::FoodPacketTemplate())->ActiveCount(), 0);
}

TEST_F(Customers, ADropWithoutThePacketPromptsAndHandsNothingOver) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    Work(pick);
    Seconds(0.5f);
    DropInteractablePoint* drop = orders->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    rt.AdvanceUntil([&] { return drop->CurrentNPCBase() != nullptr; }, 2, kDt);
    // Takes the packet out of the courier's hand, so the courier reaches the customer with nothing
    // to give.
    Transform* packet = holder->GetPacket();  // the courier put it down somewhere
    ASSERT_NE(packet, nullptr);
    int completed = 0;
    // Counts the point's own completion event, which must stay silent when nothing changes hands.
    engine::Subscription sub = drop->onInteractionCompleted.Add([&] { ++completed; });
    Work(drop);
    // "Complete DropOrder3" is told although the hand-over is refused, so this event alone does
    // not prove a delivery. The silent completion event and the customer's empty hand below do
    // show that none took place.
    EXPECT_EQ(Progression(), (std::vector<std::string>{"Complete pickOrder3", "Start dropOrder3",
                                                       "Complete DropOrder3"}))
        << "every press at the drop-off is told";
    EXPECT_EQ(hud->prompText->text(), "Get Item From Delivery Box");
    EXPECT_TRUE(hud->textPromptObj->activeSelf());
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(drop->CurrentNPCBase()->GetNPCItemHolder()->HasItem());
    EXPECT_TRUE(drop->col->enabled()) << "the customer still waits";
}

TEST_F(Customers, AFailureWhileTheGiverWalksOffReturnsEveryLentThingOnce) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    NPCBase* giver = pick->CurrentNPCBase();
    Work(pick);
    Seconds(0.1f);  // the packet is still on its way to the hand
    DropInteractablePoint* drop = orders->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    Transform* packet = holder->holdingItemObjTrans.get();
    ASSERT_NE(packet, nullptr);
    // Used only in the failure message further down. The number of walkers can change while the
    // test runs, so the check itself takes the current count.
    const int walkersOut = static_cast<int>(NPCManager::Instance()->activeSpawnedNPCObjList.size());

    // Both points are out at this moment: the drop-off has opened, and the pick-up stays until its
    // giver has walked off. Each therefore has to report a failure and be given back.
    orders->OrderFailed();
    Frames(1);
    std::vector<std::string> failed = Progression();
    // Drops the two events told by the pick-up press. The rest is sorted because the order in
    // which the points fail does not matter; a capital D sorts before a small p, which gives the
    // expected order.
    failed.erase(failed.begin(), failed.begin() + 2);
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"Fail DropOrder3", "Fail pickOrder3"}))
        << "each point out tells its failure, the walking-off giver's too";
    EXPECT_FALSE(holder->HasItem());
    EXPECT_FALSE(packet->gameObject()->activeSelf());
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    EXPECT_FALSE(drop->gameObject()->activeSelf());
    EXPECT_FALSE(giver->gameObject()->activeSelf());
    // Taken after the packet is back in its pool. A hop that was still running would move it
    // during the next half second.
    const Vec3 restAt = packet->position();
    Seconds(0.5f);
    EXPECT_EQ(packet->position(), restAt) << "the killed hop moves it no more";
    EXPECT_NE(packet->parent(), courier->GetItemHoldingParentTrans());
    EXPECT_EQ(PoolOf(content::FoodPacketTemplate())->ActiveCount(), 0);
    EXPECT_EQ(PoolOf(content::PickUpPointTemplate())->ActiveCount(), 0);
    EXPECT_EQ(PoolOf(content::DropPointTemplate())->ActiveCount(), 0);
    EXPECT_EQ(BodiesOut(), static_cast<int>(NPCManager::Instance()->activeSpawnedNPCObjList.size()))
        << "only walkers are out; every customer went back (walkers then: " << walkersOut << ")";
    // Queued once each: a second give-back would put a copy in its queue twice.
    for (const engine::Template* t : {&content::FoodPacketTemplate(), &content::PickUpPointTemplate()}) {
        // With nothing out, the queue must hold each copy once. If the only packet ever spawned
        // were given back twice, the queue would count 2 against a total of 1.
        const PooledObject* p = PoolOf(*t);
        EXPECT_EQ(p->InactiveCount(), p->TotalSpawned());
    }
}

TEST_F(Customers, WithoutTemplatesThePointStandsWithNobodyAndThePressIsIgnored) {
    Start(false);
    EXPECT_TRUE(log.Contains("NPCManager => Initialize() no pedestrian templates"));
    EXPECT_EQ(NPCManager::Instance()->activeSpawnedNPCObjList.size(), 0u);
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    // More time than a customer is ever given to appear, so the empty point is not just a slow
    // one.
    Seconds(1.2f);
    EXPECT_EQ(pick->CurrentNPCBase(), nullptr);
    EXPECT_TRUE(log.Contains("GetRandomNPC() no pedestrian templates"));
    // With nobody there the gender is an empty optional and not a default value, so a caller can
    // tell the two apart.
    EXPECT_EQ(pick->CustomerGender(), std::nullopt);
    Work(pick);
    EXPECT_TRUE(log.Contains("currentNPCBase == null"));
    EXPECT_FALSE(holder->HasItem());
    EXPECT_TRUE(Progression().empty()) << "an ignored press tells nothing";
    orders->OrderFailed();
    Frames(1);
    // The only event of the order. The ignored press told neither a completion nor a start, so
    // just the pick-up fails and no drop-off is mentioned.
    EXPECT_EQ(Progression(), std::vector<std::string>{"Fail pickOrder3"});
    EXPECT_FALSE(pick->gameObject()->activeSelf()) << "the point still goes back on failure";
    // No customer ever took the packet over, so it stayed with the point, which must return it
    // along with itself.
    EXPECT_EQ(PoolOf(content::FoodPacketTemplate())->ActiveCount(), 0) << "with the packet it held";
}
