// The first delivery on foot, played from the first scene on the virtual clock: pedestrians walk
// the pavements around the courier, an order is accepted, the pick-up customer hands the packet
// over, the drop-off customer takes it, and the payout is saved.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AnalyticsManager.h"
#include "Scripts/SoundManager.h"
#include "city/city_builder.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/input/input_system.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/physics.h"
#include "engine/services/services.h"
#include "game_fixture.h"
#include "gameplay/Scenes.h"

using engine::Vec3;

namespace {

struct FirstDelivery : GameFixture {
    // Walkers seen beyond 70 m, and since when.
    std::map<const NPCBase*, double> farSince;
    double longestFar = 0;
    size_t mostWalkers = 0;

    FirstDelivery() {
        engine::Physics::ResetLayers();
        SaveSystem::SetCurrentTutorialStep(13);
    }

    MyCharacterController* Courier() const { return MyCharacterController::Instance(); }
    Vec3 CourierAt() const { return Courier()->transform()->position(); }

    // One frame, watching the population around the courier.
    void Frame() {
        rt.Step(kDt);
        NPCManager* m = NPCManager::Instance();
        if (!m || !Courier()) return;
        mostWalkers = std::max(mostWalkers, m->activeSpawnedNPCObjList.size());
        for (const auto& ref : m->activeSpawnedNPCObjList) {
            const NPCBase* w = ref.get();
            if (!w) continue;
            if (glm::length(w->transform()->position() - CourierAt()) <= m->maxDistanceAroundPlayer) {
                farSince.erase(w);
                continue;
            }
            auto [it, fresh] = farSince.try_emplace(w, engine::Time::time());
            longestFar = std::max(longestFar, engine::Time::time() - it->second);
        }
    }
    void Run(float seconds) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) Frame();
    }
    template <class F>
    bool RunUntil(F done, float maxSeconds) {
        const double end = engine::Time::time() + maxSeconds;
        while (!done() && engine::Time::time() < end) Frame();
        return done();
    }
    void PressPickNDrop() {
        eng.input().FeedKey(engine::Key::R, true);
        Frame();
        eng.input().FeedKey(engine::Key::R, false);
        Frame();
    }
    // Stands the courier a metre in front of a point's customer, facing it.
    void WalkUpTo(CustomerPointBase* point) {
        const Vec3 spot = point->transform()->position();
        Vec3 from = CourierAt() - spot;
        from.y = 0;
        const Vec3 dir = glm::length(from) > 0.1f ? glm::normalize(from) : Vec3(0, 0, -1);
        Courier()->transform()->SetPositionAndRotation(spot + dir * 1.0f + Vec3(0, 0.2f, 0),
                                                       engine::math::LookRotation(-dir));
        Run(0.5f);
    }
};

}  // namespace

TEST_F(FirstDelivery, FromConsentToPayoutOnFoot) {
    content::StartGame();
    ASSERT_TRUE(RunUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); }, 15));
    ASSERT_NE(engine::Navigation::ActiveMesh(), nullptr) << "the baked city mesh is loaded";
    EXPECT_FALSE(log.Contains("LoadCityNavMesh"));
    EXPECT_FALSE(log.Contains("NPCManager is missing"));

    // Pedestrians fill the pavements around the courier and walk them.
    NPCManager* npcs = NPCManager::Instance();
    ASSERT_NE(npcs, nullptr);
    Run(2);
    ASSERT_GT(npcs->activeSpawnedNPCObjList.size(), 10u);
    std::map<const NPCBase*, Vec3> before;
    for (const auto& w : npcs->activeSpawnedNPCObjList) before[w.get()] = w->transform()->position();
    Run(3);
    int walked = 0;
    const city::CityLayout& layout = city::CityData::Instance->City();
    for (const auto& w : npcs->activeSpawnedNPCObjList) {
        auto it = before.find(w.get());
        if (it == before.end()) continue;
        if (glm::length(w->transform()->position() - it->second) > 3.0f) ++walked;
        float laneDistance = 0;
        city::NearestPavementLane(layout, w->transform()->position(), &laneDistance);
        EXPECT_LT(laneDistance, 3.0f) << "walkers keep to the pavements";
    }
    EXPECT_GT(walked, static_cast<int>(before.size()) / 2) << "most of them walk";

    // An order is offered and accepted.
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    ASSERT_TRUE(RunUntil([&] { return orders->IsOfferStanding(); }, 10));
    const int price = orders->currentOrderInfoSO->itemPrice;
    const int cash = SaveSystem::TotalCash(), xp = SaveSystem::TotalXP(), done = SaveSystem::OrdersCompleted();
    orders->OrderAccepted();
    PickUpInteractablePoint* pick = orders->CurrentPickUpInteractablePoint();
    ASSERT_NE(pick, nullptr);

    // Its customer stands at the point holding the packet.
    ASSERT_TRUE(RunUntil([&] { return pick->CurrentNPCBase() && pick->CurrentNPCBase()->GetNPCItemHolder()->HasItem(); }, 3));
    NPCBase* giver = pick->CurrentNPCBase();
    EXPECT_LT(glm::length(giver->transform()->position() - pick->customerSpawnPos->position()), 0.5f);
    engine::Transform* packet = giver->GetNPCItemHolder()->currentItemHoldingTrans.get();
    for (const auto& w : npcs->activeSpawnedNPCObjList) EXPECT_NE(w.get(), giver) << "a lent body is not a walker";

    // The courier walks up to it and presses pick-and-drop: the packet jumps into the hand.
    WalkUpTo(pick);
    PlayerItemHolder* holder = Courier()->playerItemHolder.get();
    ASSERT_TRUE(holder->IsSubscribed(pick)) << "a detector found the point";
    PressPickNDrop();
    Run(0.4f);
    ASSERT_TRUE(holder->HasItem());
    EXPECT_EQ(holder->holdingItemObjTrans.get(), packet);
    EXPECT_EQ(packet->parent(), Courier()->GetItemHoldingParentTrans());
    EXPECT_EQ(orders->CurrentPickUpInteractablePoint(), nullptr);

    // At the drop-off the customer takes it and thanks the courier.
    DropInteractablePoint* drop = orders->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(RunUntil([&] { return drop->CurrentNPCBase() != nullptr; }, 3));
    NPCBase* taker = drop->CurrentNPCBase();
    WalkUpTo(drop);
    ASSERT_TRUE(holder->IsSubscribed(drop));
    PressPickNDrop();
    EXPECT_FALSE(holder->HasItem());
    EXPECT_EQ(taker->GetNPCItemHolder()->currentItemHoldingTrans.get(), packet);
    SoundManager* sound = SoundManager::Instance();
    engine::AudioSource* thanks = taker->GetGenderType() == GenderType::Male ? sound->maleThankYouSFX.get()
                                                                             : sound->femaleThankYouSFX.get();
    EXPECT_TRUE(thanks->isPlaying());

    // Analytics heard the order's stages: the packet taken, the drop begun, the drop done.
    std::vector<std::string> told;
    for (const std::string& line : engine::services::Services::Get().gameAnalyticsSink().recent()) {
        const nlohmann::json r = nlohmann::json::parse(line);
        if (r["kind"] == "progression") told.push_back(r["status"].get<std::string>() + " " + r["progression"].get<std::string>());
    }
    ASSERT_NE(AnalyticsManager::Instance(), nullptr);
    const std::string n = std::to_string(AnalyticsManager::Instance()->CurrentOrders);
    EXPECT_EQ(told, (std::vector<std::string>{"Complete pickOrder" + n, "Start dropOrder" + n, "Complete DropOrder" + n}));

    // Saved: one more order, ten more experience, and the price counted into the cash.
    EXPECT_EQ(SaveSystem::OrdersCompleted(), done + 1);
    EXPECT_EQ(SaveSystem::TotalXP(), xp + 10);
    Run(2.5f);
    EXPECT_EQ(engine::Prefs::GetInt("TotalCash", -1), cash + price);
    EXPECT_EQ(engine::Prefs::GetInt("OrdersCompleted", -1), done + 1);
    EXPECT_EQ(engine::Prefs::GetInt("TotalXP", -1), xp + 10);

    // The customers leave and go back to the pool with their points; the population rules held.
    Run(6);
    EXPECT_FALSE(drop->gameObject()->activeSelf());
    EXPECT_FALSE(taker->gameObject()->activeSelf());
    EXPECT_LE(mostWalkers, 50u);
    EXPECT_LT(longestFar, 8.0) << "no walker is left beyond 70 m for longer than a cull pass";
}
