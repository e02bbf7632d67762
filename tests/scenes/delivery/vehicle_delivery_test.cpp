// A whole delivery by motorbike from the first scene, played only through input and the UI: the
// stick, the keys and clicks on UI paths. The test reads what the UI shows, the saved keys and the
// state of the world; it calls nothing in the game.
#include <string>

#include "Scripts/GameplayManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"
#include "engine/ui/text_format.h"
#include "gameplay/Scenes.h"
#include "play_by_input.h"

using engine::Key;
using engine::Vec2;
using engine::Vec3;

namespace {

struct VehicleDelivery : PlayByInput {
    VehicleDelivery() {
        // Saved by the tutorial when it is done; the order loop then offers orders at once.
        engine::Prefs::SetInt("CurrentTutorialStep", 13);
        // Every vehicle owned, so no vehicle is offered when an order starts.
        for (int i = 0; i < 5; ++i) engine::Prefs::SetInt("VehicleUnlock" + std::to_string(i), 1);
        engine::Prefs::SetInt("TotalCash", 40);
    }

    void StartAndGetOn() {
        content::StartGame();
        rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                        20, kDt);
        ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
        Seconds(1.5f);
        ASSERT_NE(dynamic_cast<FoodDeliveryBox*>(Box()), nullptr);
        GetOn();
    }
};

TEST_F(VehicleDelivery, RiddenFromPickUpToDropOffAndPaid) {
    StartAndGetOn();
    if (HasFatalFailure()) return;
    const int cash = engine::Prefs::GetInt("TotalCash"), earned = engine::Prefs::GetInt("TotalCashEarn");
    const int xp = engine::Prefs::GetInt("TotalXP"), done = engine::Prefs::GetInt("OrdersCompleted");

    // Waiting, on the HUD and on the phone's screen.
    ASSERT_TRUE(Until(std::string(kDirection) + "\"Waiting For New Order\"", 10));
    EXPECT_TRUE(Until("PhoneScreen/WaitingPanel/Message/WaitingText text \"Waiting For\\nNew Order\"", 1));
    EXPECT_FALSE(Shows(kPhoneCard));

    // The offer on the phone, accepted there.
    AcceptOnThePhone();
    if (HasFatalFailure()) return;
    const std::string priceLine = TextOf(std::string(kPhoneCard) + "ItemPrice/ItemPriceText");
    ASSERT_EQ(priceLine.rfind("Price: ", 0), 0u) << priceLine;
    const int price = std::stoi(priceLine.substr(7));
    EXPECT_TRUE(Until(std::string(kDirection) + "\"Pick Order From Customer\"", 1));
    EXPECT_TRUE(Until("HUD/OrderTimer/OrderTimerText text \"02:00\"", 1));
    EXPECT_EQ(engine::Prefs::GetInt("currentOrders"), 1);

    // The pick-up on the minimap: its customer marked and a route drawn to it.
    PickUpInteractablePoint* pick = OrderManagementSystem::Instance()->CurrentPickUpInteractablePoint();
    ASSERT_NE(pick, nullptr);
    rt.AdvanceUntil([&] { return pick->CurrentNPCBase() != nullptr; }, 3, kDt);
    ASSERT_NE(pick->CurrentNPCBase(), nullptr);
    Seconds(0.3f);
    const engine::MiniMapView& map = MiniMapHandler::Instance()->minimapRenderer->view();
    EXPECT_TRUE(map.routeShown);
    EXPECT_GE(map.route.size(), 2u);
    const engine::MiniMapItem* customerMark = pick->CurrentNPCBase()->minimapItem.get();
    const auto& marked = MiniMapHandler::Instance()->minimapRenderer->highlightedItems();
    EXPECT_TRUE(std::any_of(marked.begin(), marked.end(), [&](const auto& m) { return m.get() == customerMark; }));

    // Ride there, get off, take the packet from the customer.
    ASSERT_TRUE(RideTo(pick->transform()));
    GetOff();
    ASSERT_FALSE(Bike()->IsControlledByPlayer());
    HandOverAt(pick);
    ASSERT_TRUE(Hand()->HasItem()) << "the customer handed the packet over";
    ASSERT_TRUE(Until(std::string(kDirection) + "\"Deliver Order\"", 1));

    // With it in hand the bike refuses the courier; the packet goes into the food box.
    ASSERT_TRUE(WalkTo(Bike()->VehicleCornersTransList().back()->position(), 1.3f));
    Seconds(0.3f);
    Tap(Key::E);
    EXPECT_TRUE(Until("HUD/Prompt/PromptText text \"Put Item In The Food Box\"", 1));
    ASSERT_TRUE(WalkTo(Box()->transform()->position(), 0.9f));
    Seconds(0.3f);
    Tap(Key::R);
    Seconds(0.6f);
    ASSERT_TRUE(Box()->HoldsPacket());
    EXPECT_FALSE(Hand()->HasItem());
    EXPECT_EQ(Box()->deliveryPacketTrans->parent(), Box()->packetPosTrans.get());

    // Ride to the drop-off with the packet in the box.
    DropInteractablePoint* drop = OrderManagementSystem::Instance()->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    GetOn();
    Seconds(0.5f);
    EXPECT_TRUE(MiniMapHandler::Instance()->minimapRenderer->view().routeShown);
    ASSERT_TRUE(RideTo(drop->transform()));
    EXPECT_TRUE(Box()->HoldsPacket()) << "the packet rode along";
    GetOff();

    // Out of the box, into the customer's hands.
    ASSERT_TRUE(WalkTo(Box()->transform()->position(), 0.9f));
    Seconds(0.3f);
    Tap(Key::R);
    Seconds(0.7f);
    ASSERT_TRUE(Hand()->HasItem());
    EXPECT_FALSE(Box()->HoldsPacket());
    HandOverAt(drop);
    EXPECT_FALSE(Hand()->HasItem());

    // The completed popup shows the price and counts it onto the cash; everything is saved.
    const std::string payout = "+ $" + engine::Pad2(price);
    EXPECT_TRUE(Until("HUD/OrderCompletePanel/Card/Cash/OrderCompleteCashText text \"" + payout + "\"", 1));
    Seconds(2.5f);
    EXPECT_EQ(TextOf("HUD/Header/Cash/CashText"), "$" + engine::Pad2(cash + price));
    EXPECT_EQ(engine::Prefs::GetInt("TotalCash"), cash + price);
    EXPECT_EQ(engine::Prefs::GetInt("TotalCashEarn"), earned + price);
    EXPECT_EQ(engine::Prefs::GetInt("TotalXP"), xp + 10);
    EXPECT_EQ(engine::Prefs::GetInt("OrdersCompleted"), done + 1);
    EXPECT_TRUE(Until(std::string(kDirection) + "\"Waiting For New Order\"", 3));
}

TEST_F(VehicleDelivery, AnOrderLeftToRunOutFails) {
    StartAndGetOn();
    if (HasFatalFailure()) return;
    const int done = engine::Prefs::GetInt("OrdersCompleted");
    AcceptOnThePhone();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Until("HUD/OrderTimer/OrderTimerText text \"02:00\"", 1));
    // Nobody goes: at zero the time-out popup asks, and giving up fails the order.
    ASSERT_TRUE(Until("TimeOutPanel/Card/OrderFailBtn button", 125));
    EXPECT_TRUE(Shows("TimeOutPanel/Card/Title/Text text \"Time Is Up\""));
    const std::string panel = Shows("HUD/MaleTimeOutPanel/") ? "HUD/MaleTimeOutPanel" : "HUD/FemaleTimeOutPanel";
    Click(panel + "/Card/OrderFailBtn");
    EXPECT_TRUE(Until("HUD/OrderFailedPanel/Card/Title/Text text \"Order Failed\"", 1));
    EXPECT_FALSE(Shows("TimeOutPanel/"));
    EXPECT_FALSE(Shows("HUD/OrderTimer/"));
    EXPECT_TRUE(Until(std::string(kDirection) + "\"Waiting For New Order\"", 3));
    EXPECT_FALSE(MiniMapHandler::Instance()->minimapRenderer->view().routeShown);
    EXPECT_EQ(engine::Prefs::GetInt("OrdersCompleted"), done);
    Seconds(3.5f);
    EXPECT_FALSE(Shows("HUD/OrderFailedPanel/"));
}

}  // namespace
