// The customer points and the courier's hand on the real gameplay scene: an order is accepted, its
// pick-up customer stands with the packet, the packet hops into the courier's hand, the customers
// thank and walk off, and failures send every lent body and packet back once.
#include <cmath>
#include <string>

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
#include "Scripts/SoundManager.h"
#include "engine/physics/physics.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"
#include "player/Courier.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

struct Customers : GameFixture {
    OrderManagementSystem* orders = nullptr;
    MyCharacterController* courier = nullptr;
    PlayerItemHolder* holder = nullptr;
    GameplayUIManager* hud = nullptr;
    int price = 0;

    Customers() {
        engine::Physics::ResetLayers();
        SaveSystem::SetCurrentTutorialStep(13);
    }

    // The gameplay scene, started; with templates false the pedestrian manager has none.
    void Start(bool templates = true) {
        rt.BeginBuild();
        content::BuildGameplayScene();
        auto* npcs = GameObject::Find("NPCManager")->GetComponent<NPCManager>();
        // A few walkers are enough around the points.
        npcs->totalWalkingNPCsStrength = 8;
        if (!templates) npcs->nPCBasePrefabList.clear();
        rt.EndBuild();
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
        point->OnInteractionStarted(courier);
        point->OnInteract();
    }
    const PooledObject* PoolOf(const engine::Template& t) const {
        return PoolSystemManager::Instance()->FindPool(&t);
    }
    // Bodies out of the pool, over every look.
    int BodiesOut() const {
        int out = 0;
        for (const engine::Template* t : NPCManager::Instance()->nPCBasePrefabList)
            if (const PooledObject* p = PoolSystemManager::Instance()->FindPool(t)) out += p->ActiveCount();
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
    for (const auto& w : NPCManager::Instance()->activeSpawnedNPCObjList) EXPECT_NE(w.get(), customer);
    EXPECT_EQ(customer->transform()->parent(), pick->customerSpawnPos.get());
    EXPECT_EQ(customer->CurrentNPCStateType(), NPCStateType::IdleState);
    ASSERT_TRUE(customer->GetNPCItemHolder()->HasItem());
    EXPECT_EQ(customer->GetNPCItemHolder()->currentItemHoldingTrans->parent(),
              customer->GetCharacterRigHandler()->itemHoldingHandPosTrans.get());
    EXPECT_EQ(pick->deliveryPacketTrans.get(), nullptr) << "the packet is the customer's now";
    const engine::LayerMask vehicles = engine::LayerBit(engine::Physics::NameToLayer("VehicleComponent"));
    EXPECT_EQ(customer->Collider()->excludeLayers(), vehicles);
    EXPECT_TRUE(pick->glowAreaObj->activeSelf());
    EXPECT_TRUE(pick->arrowObj->activeSelf());
    EXPECT_TRUE(pick->col->enabled());
    Seconds(0.15f);
    EXPECT_TRUE(Highlighted(customer));
    EXPECT_FALSE(customer->RB()->isKinematic());
    Seconds(3);
    EXPECT_LT(glm::length(customer->transform()->position() - pick->customerSpawnPos->position()), 0.05f)
        << "a customer stays on its spot";
}

TEST_F(Customers, CuesRunStrictlyInsideFiveMetres) {
    Start();
    PickUpInteractablePoint* pick = Accept();
    ASSERT_NE(pick, nullptr);
    auto* stand = GameObject::Create("Stand")->transform();
    pick->playerTrans_ = stand;
    const Vec3 at = pick->transform()->position();
    const engine::Color white = hud->exitButtonRestColor;  // the button's own colour

    stand->SetPosition(at + Vec3(5, 0, 0));
    Frames(10);
    EXPECT_FALSE(hud->Pickup->gameObject()->activeSelf()) << "exactly 5 m: no cues";
    EXPECT_EQ(hud->ExitButttton->color, white);

    stand->SetPosition(at + Vec3(4.99f, 0, 0));
    Frames(30);
    EXPECT_TRUE(hud->Pickup->gameObject()->activeSelf());
    EXPECT_FALSE(hud->DropOff->gameObject()->activeSelf()) << "each point drives its own label";
    EXPECT_NE(hud->ExitButttton->color, white) << "the exit button cycles through the hues";
    EXPECT_GT(hud->Pickup->transform()->localScale().x, 1.0f) << "the label pulses";

    stand->SetPosition(at + Vec3(6, 0, 0));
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
    Transform* packet = giver->GetNPCItemHolder()->currentItemHoldingTrans.get();
    ASSERT_NE(packet, nullptr);
    const Vec3 start = packet->position();
    Work(pick);
    EXPECT_FALSE(giver->GetNPCItemHolder()->HasItem());
    EXPECT_FALSE(pick->col->enabled()) << "the detectors lose the point";
    EXPECT_FALSE(pick->glowAreaObj->activeSelf());
    EXPECT_FALSE(Highlighted(giver));
    ASSERT_EQ(holder->holdingItemObjTrans.get(), packet);

    // A hop of 1 m over the straight line to the hand, highest half way, then in the hand.
    Transform* hand = courier->GetItemHoldingParentTrans();
    float highest = 0, highestAt = 0;
    const double t0 = engine::Time::time();
    while (engine::Time::time() - t0 < PlayerItemHolder::kArcSeconds - kDt) {
        Frames(1);
        const float t = static_cast<float>(engine::Time::time() - t0) / PlayerItemHolder::kArcSeconds;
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

    // A second press before the detectors have let go moves nothing.
    Work(pick);
    EXPECT_EQ(holder->holdingItemObjTrans.get(), packet);

    // The giver thanks, waits 2 s, then walks 5 s away from the point's facing and leaves with it.
    SoundManager* sound = SoundManager::Instance();
    const auto thanks = [&](NPCBase* b) {
        return b->GetGenderType() == GenderType::Male ? sound->maleThankYouSFX.get() : sound->femaleThankYouSFX.get();
    };
    Frames(1);
    EXPECT_TRUE(thanks(giver)->isPlaying());
    const Vec3 away = -pick->transform()->forward();
    const Vec3 from = giver->transform()->position();
    Seconds(1.5f);
    EXPECT_EQ(giver->GetBasicMovement()->movementValue, Vec3(0)) << "still thanking";
    Seconds(1.0f);
    // Off towards the house behind the spot, whose walls may stop it before long.
    EXPECT_EQ(giver->GetBasicMovement()->movementValue, away);
    EXPECT_GT(glm::dot(giver->transform()->forward(), away), 0.95f);
    EXPECT_NEAR(giver->GetNPCAnimationHandler()->animator->GetFloat("MovementMagnitude"), 1, 1e-3f);
    EXPECT_GT(glm::dot(giver->transform()->position() - from, away), 0.5f);
    Seconds(3.9f);
    EXPECT_TRUE(pick->gameObject()->activeSelf());
    Seconds(0.8f);
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    EXPECT_FALSE(giver->gameObject()->activeSelf());
    EXPECT_EQ(giver->Collider()->excludeLayers(), 0u) << "back in the pool it can be hit again";

    // The drop-off customer takes the packet and thanks; the order pays out.
    DropInteractablePoint* drop = orders->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    rt.AdvanceUntil([&] { return drop->CurrentNPCBase() != nullptr; }, 2, kDt);
    NPCBase* taker = drop->CurrentNPCBase();
    ASSERT_NE(taker, nullptr);
    EXPECT_FALSE(taker->GetNPCItemHolder()->HasItem()) << "a drop-off customer waits empty-handed";
    const int done = SaveSystem::OrdersCompleted();
    Work(drop);
    EXPECT_FALSE(holder->HasItem());
    EXPECT_EQ(taker->GetNPCItemHolder()->currentItemHoldingTrans.get(), packet);
    EXPECT_EQ(SaveSystem::OrdersCompleted(), done + 1);
    Frames(1);
    EXPECT_TRUE(thanks(taker)->isPlaying());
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
    Transform* packet = holder->GetPacket();  // the courier put it down somewhere
    ASSERT_NE(packet, nullptr);
    int completed = 0;
    engine::Subscription sub = drop->onInteractionCompleted.Add([&] { ++completed; });
    Work(drop);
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
    const int walkersOut = static_cast<int>(NPCManager::Instance()->activeSpawnedNPCObjList.size());

    orders->OrderFailed();
    Frames(1);
    EXPECT_FALSE(holder->HasItem());
    EXPECT_FALSE(packet->gameObject()->activeSelf());
    EXPECT_FALSE(pick->gameObject()->activeSelf());
    EXPECT_FALSE(drop->gameObject()->activeSelf());
    EXPECT_FALSE(giver->gameObject()->activeSelf());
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
    Seconds(1.2f);
    EXPECT_EQ(pick->CurrentNPCBase(), nullptr);
    EXPECT_TRUE(log.Contains("GetRandomNPC() no pedestrian templates"));
    EXPECT_EQ(pick->CustomerGender(), std::nullopt);
    Work(pick);
    EXPECT_TRUE(log.Contains("currentNPCBase == null"));
    EXPECT_FALSE(holder->HasItem());
    orders->OrderFailed();
    Frames(1);
    EXPECT_FALSE(pick->gameObject()->activeSelf()) << "the point still goes back on failure";
    EXPECT_EQ(PoolOf(content::FoodPacketTemplate())->ActiveCount(), 0) << "with the packet it held";
}
