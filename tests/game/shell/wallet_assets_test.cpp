/*
 * Checks the player's wallet and profile, the packet pool, achievement progress and claims, and
 * the loading of content data. Changes go through InventoryManager, which both writes the save and
 * raises events, and the tests pin the order of those two steps because it differs between cash
 * and experience. Achievements take their numbers from the saved counters or the gameplay manager.
 * The parsers are fed malformed text and must count errors while keeping what is usable.
 */
#include <string>
#include <vector>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/DataAssets/AchievementTypeSO/AchievemenTypeBaseSO.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"
#include "game_fixture.h"
#include "gameplay/DataAssets.h"
#include "gameplay/Scenes.h"

using engine::GameObject;

namespace {
struct WalletTest : GameFixture {
    InventoryManager* inv = GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
};
}  // namespace

TEST_F(WalletTest, CashIsSavedBeforeItsEvent) {
    struct Case {
        int from, to;
        bool increased;
    };
    // The flag is true only for a strict rise: 100 to 100 still raises the event, but reports no
    // increase.
    const Case cases[] = {{100, 100, false}, {100, 60, false}, {60, 160, true}, {0, 1, true}};
    for (const Case& c : cases) {
        SaveSystem::SetTotalCash(c.from);
        std::vector<std::string> seen;
        // The listener reads the store while the event is running, so its text records whether the
        // new cash was already saved at that moment.
        engine::Subscription heard = inv->onCashValueChange.Add([&](int value, bool increased) {
            seen.push_back(std::to_string(value) + (increased ? " up" : " not up") + " stored " +
                           std::to_string(SaveSystem::TotalCash()));
        });
        inv->SetCurrentCash(c.to);
        // Ended before the next row, whose starting value and event list must not reach this
        // listener.
        heard.End();
        const std::string expected =
            std::to_string(c.to) + (c.increased ? " up" : " not up") + " stored " + std::to_string(c.to);
        // Comparing the whole list also proves that the event was raised exactly once.
        EXPECT_EQ(seen, std::vector<std::string>{expected}) << c.from << " -> " << c.to;
        EXPECT_EQ(inv->CurrentCash(), c.to);
    }
}

// The opposite order to cash: a listener that reads SaveSystem during this event gets the old 100,
// so it has to use the value passed to it.
TEST_F(WalletTest, ExperienceEventComesBeforeTheSave) {
    SaveSystem::SetTotalXP(100);
    int storedDuring = -1, value = -1;
    const engine::Subscription heard = inv->onXPValueChange.Add([&](int v) {
        value = v;
        storedDuring = SaveSystem::TotalXP();
    });
    inv->SetTotalXP(110);
    EXPECT_EQ(value, 110);
    EXPECT_EQ(storedDuring, 100);
    EXPECT_EQ(SaveSystem::TotalXP(), 110);
    inv->SetTotalCashEarn(55);
    EXPECT_EQ(engine::Prefs::GetInt("TotalCashEarn"), 55);
}

TEST_F(WalletTest, ProfileUpdateKeepsTheCountry) {
    PlayerInfoSO hero;
    hero.countrySprite = "flag";
    hero.countryName = "Nordhal";
    EXPECT_EQ(hero.playerName, "Brenzik");
    // The profile is reached through the player's character controller. None exists yet, so the
    // getter gives null and the update only logs.
    EXPECT_EQ(inv->GetPlayerInfoSO(), nullptr);
    inv->UpdatePlayerProfileInfo("a", "b");
    EXPECT_TRUE(log.Contains("the player's profile is missing"));

    GameObject::Create("Player")->AddComponent<MyCharacterController>()->heroStats = &hero;
    int changes = 0;
    const engine::Subscription heard = inv->onProfileInfoChange.Add([&] { ++changes; });
    inv->UpdatePlayerProfileInfo("avatar_3", "Kim");
    // Avatar and name change together under a single event.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(hero.avatarSprite, "avatar_3");
    EXPECT_EQ(hero.playerName, "Kim");
    EXPECT_EQ(hero.countrySprite, "flag");
    EXPECT_EQ(hero.countryName, "Nordhal");
}

TEST_F(WalletTest, PacketPoolIsRegisteredOnce) {
    auto* pool = GameObject::Create("Pool")->AddComponent<PoolSystemManager>();
    inv->packetObjPrefab = &content::FoodPacketTemplate();
    EXPECT_EQ(inv->GetPacket({0, 0, 0}, {1, 0, 0, 0}), nullptr) << "not registered yet";
    // Both routines are started before any frame runs, as two callers might do. The second must
    // find the pool registered and add nothing to it.
    inv->StartCoroutine(inv->Initialize());
    inv->StartCoroutine(inv->Initialize());
    Frames(2);
    // One packet is prepared at registration, before any has been handed out; a second
    // registration would have raised this count.
    EXPECT_EQ(pool->FindPool(inv->packetObjPrefab)->TotalSpawned(), 1);
    GameObject* packet = inv->GetPacket({1, 2, 3}, {1, 0, 0, 0});
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(packet->transform()->position(), engine::Vec3(1, 2, 3));
}

namespace {
struct AchievementTest : GameFixture {};
}  // namespace

TEST_F(AchievementTest, OrderProgressKeysAndClaims) {
    AchievementTypeOrderComplete ten;
    ten.ordersRequired = 10;
    struct Case {
        int orders;
        float progress;
        bool unlocked;
    };
    // Progress is orders divided by the required count and is not capped: 9 / 10 = 0.9 and 25 / 10
    // = 2.5. The reward unlocks once the count is reached, at exactly 10.
    const Case cases[] = {{0, 0.0f, false}, {9, 0.9f, false}, {10, 1.0f, true}, {25, 2.5f, true}};
    for (const Case& c : cases) {
        SaveSystem::SetOrdersCompleted(c.orders);
        EXPECT_FLOAT_EQ(ten.GetProgression(), c.progress) << c.orders;
        EXPECT_EQ(ten.IsUnlocked(), c.unlocked) << c.orders;
    }
    EXPECT_EQ(ten.GetAchievementKey(), "OrdersCompleted10");
    EXPECT_EQ(ten.GetAchievementName(), "Orders Completed: 10");
    // The stored name is filled from GetAchievementName() by this call, so it has to run before
    // AchievementName() is read.
    ten.SetDesc();
    EXPECT_EQ(ten.AchievementName(), "Orders Completed: 10");

    // A separate object with the same count builds the same key, OrdersCompleted10, so a claim
    // made through one is seen by the other.
    AchievementTypeOrderComplete twin;
    twin.ordersRequired = 10;
    engine::Prefs::SetInt("OrdersCompleted10", 2);
    EXPECT_FALSE(ten.GetClaimedStatus()) << "a stored 2 is not claimed";
    ten.SetClaimedStatus(true);
    EXPECT_TRUE(twin.GetClaimedStatus()) << "same kind and count share one flag";
    // 25 is what the last row of the table left. Setting the claim wrote to OrdersCompleted10 and
    // not to OrdersCompleted.
    EXPECT_EQ(SaveSystem::OrdersCompleted(), 25) << "the claimed flag is not the delivery counter";
}

TEST_F(AchievementTest, SignInProgressReadsTheGameplayCount) {
    AchievementTypeDailySignIn seven;
    seven.totalLogInRequired = 7;
    SaveSystem::SetTotalLogIn(14);
    // 14 logins are already saved, yet progress is 0 because the count is taken from the gameplay
    // manager. Once one exists, 14 / 7 gives 2.
    EXPECT_FLOAT_EQ(seven.GetProgression(), 0.0f) << "outside the gameplay scene there is no count";
    GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
    EXPECT_FLOAT_EQ(seven.GetProgression(), 2.0f) << "not clamped";
    EXPECT_EQ(seven.GetAchievementKey(), "DailySignIn7");
    EXPECT_EQ(seven.GetAchievementName(), "Sign-In Day: 7");

    // Dividing 14 by a float zero would give infinity, which passes any "at least 1" test. The
    // zero count is caught instead: progress is 0, the reward stays locked and an error is logged.
    AchievementTypeDailySignIn zero;
    zero.totalLogInRequired = 0;
    EXPECT_FLOAT_EQ(zero.GetProgression(), 0.0f);
    EXPECT_FALSE(zero.IsUnlocked()) << "a zero count must not make the reward claimable";
    EXPECT_TRUE(log.Contains("required count must be positive"));
}

TEST(DataAssets, ContentLoadsWithTheInitialValues) {
    content::GameData data = content::LoadBuiltInGameData();
    EXPECT_EQ(data.errors, 0);
    ASSERT_GE(data.orderItems.size(), 2u);
    for (auto& item : data.orderItems) {
        EXPECT_FALSE(item->itemName.empty());
        EXPECT_FALSE(item->itemSprite.empty());
        EXPECT_GE(item->itemRating, 0);
        EXPECT_LE(item->itemRating, 5);
    }
    ASSERT_EQ(data.vehicles.size(), 5u);
    // A default-constructed vehicle supplies the expected brake force, so this check follows the
    // initial value in the class if that changes.
    const VehicleInfoSO fresh;
    for (auto& v : data.vehicles) {
        EXPECT_EQ(v->breakForce, fresh.breakForce);
        EXPECT_EQ(v->steerAngle, 30);
        EXPECT_EQ(v->minSteerAngle, 30);
        EXPECT_EQ(v->idleMotorForce, 5000);
        EXPECT_EQ(v->forceAtTopSpeed, 3000);
        EXPECT_EQ(v->maxSpeed, 180);
        EXPECT_EQ(v->price, 180);
        EXPECT_EQ(v->fuelEfficiency, 50);
    }
    ASSERT_NE(data.hero, nullptr);
    EXPECT_EQ(data.hero->playerName, "Brenzik");
    EXPECT_TRUE(data.hero->isMain);
    EXPECT_EQ(data.achievements.size(), 7u);
}

TEST(DataAssets, OutsideTextIsCheckedNotTrusted) {
    struct Case {
        const char* text;
        size_t items;
        int errors;
    };
    // Text of the wrong overall shape costs one error and yields no items. In the fourth row, the
    // bare 5 and the rating of 9, outside 0 to 5, are each rejected, giving two errors. A price of
    // the wrong kind, or one too big for an int such as 99999999999, keeps the item with price 0
    // and counts no error.
    const Case cases[] = {
        {"not json", 0, 1},
        {"[1,2]", 0, 1},
        {R"({"orderItems": 3})", 0, 1},
        {R"({"orderItems": [5, {"itemName": "Tea", "itemPrice": 2, "itemRating": 9}]})", 0, 2},
        {R"({"orderItems": [{"itemName": "Tea", "itemPrice": "free", "itemRating": 1}]})", 1, 0},
        {R"({"orderItems": [{"itemName": "Tea", "itemPrice": 99999999999, "itemRating": 1}]})", 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh result for each row, since the parser adds its items and errors to the object it
        // is given.
        content::GameData data;
        content::ParseOrderItems(c.text, data);
        EXPECT_EQ(data.orderItems.size(), c.items) << c.text;
        EXPECT_EQ(data.errors, c.errors) << c.text;
        if (!data.orderItems.empty()) {
            EXPECT_EQ(data.orderItems[0]->itemPrice, 0) << "wrong kinds keep the initial value";
        }
    }
    content::GameData ach;
    // A required count of 0 and an unknown kind are both dropped when parsed, one error each, so
    // neither turns into an achievement.
    content::ParseAchievements(R"({"achievements": [{"kind": "OrderComplete", "ordersRequired": 0},
                                                    {"kind": "Mystery"}]})",
                               ach);
    EXPECT_TRUE(ach.achievements.empty());
    EXPECT_EQ(ach.errors, 2);
}
