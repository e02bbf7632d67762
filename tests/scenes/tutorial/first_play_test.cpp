// A first play on a fresh data directory, from the first scene, played only through input and the
// UI: the consent form answered with its button, then the tutorial's hints followed one by one
// through the first delivery by motorbike to the rate-us popup, the next order offered without
// the tutorial, and the car bought in the garage once the cash allows (set with the prefs command,
// as `courier prefs set TotalCash int N` does) and ridden. The test reads what the UI shows, the
// saved keys and where things stand; it calls nothing in the game.
#include <sstream>
#include <string>

#include "Scripts/GameplayManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/Vehicle/CarController.h"
#include "engine/core/prefs.h"
#include "engine/core/prefs_cli.h"
#include "engine/services/services.h"
#include "gameplay/Scenes.h"
#include "play_by_input.h"
#include "tests/support/temp_dir.h"

namespace {

namespace svc = engine::services;

struct FirstPlay : PlayByInput {
    ScopedTempDir dir{"courier-first-play"};

    FirstPlay() {
        engine::Prefs::Install(engine::MakeSqliteStore(dir.File("prefs.db")));
        svc::Settings s = QuietServices();
        s.dataDir = dir.path().string();
        s.consentRegion = "eea";  // a first launch asks
        s.adFill = 0;             // no test ad holds the game
        svc::Services::Install(std::move(s));
    }
    ~FirstPlay() override {
        svc::Services::Install(QuietServices());
        engine::Prefs::Install(engine::MakeMemoryStore());
    }

    // A hint's words as the screen shows them, under the path that holds the hint.
    static std::string Hint(std::string_view holder, std::string_view words) {
        return std::string(holder) + "/Bubble/Text text \"" + std::string(words) + "\"";
    }
    static int Step() { return engine::Prefs::GetInt("CurrentTutorialStep", -1); }
    bool StepBecomes(int step, float seconds) {
        rt.AdvanceUntil([step] { return Step() == step; }, seconds, kDt);
        return Step() == step;
    }
    static OrderManagementSystem* Orders() { return OrderManagementSystem::Instance(); }
};

constexpr const char* kCanvas = "Tutorial/TutorialCanvas/";
constexpr const char* kOnFoot = "HUD/Controls/PlayerControls/";
constexpr const char* kExit = "HUD/Controls/VehicleControls/ExitVehicle";

TEST_F(FirstPlay, TheTutorialLeadsTheFirstDeliveryThenTheGarageSellsTheCar) {
    ASSERT_TRUE(dir.ok());
    content::StartGame();

    // The consent form of a first launch, answered.
    ASSERT_TRUE(Until("ServiceOverlay/ConsentForm/Dialog/ConsentButton", 6));
    Click("ServiceOverlay/ConsentForm/Dialog/ConsentButton");
    rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); }, 25,
                    kDt);
    ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    Seconds(1.5f);

    // Look around: a nudge is not enough, a drag is.
    const std::string swipe = Hint(std::string(kCanvas) + "SwipeHint", "Drag The Screen To Look Around");
    ASSERT_TRUE(Shows(swipe)) << Screen();
    input.InjectDrag(Vec2(0.05f, 0));
    Frames(2);
    EXPECT_TRUE(Shows(swipe));
    input.InjectDrag(Vec2(80, 0));
    Frames(2);
    EXPECT_FALSE(Shows(swipe));
    ASSERT_TRUE(Shows(Hint(std::string(kCanvas) + "MoveHint", "Use The Joystick To Walk")));
    EXPECT_EQ(Step(), 1);

    // Walk to the bike: the first push of the stick proves the walk; at the bike the enter button
    // carries the next hint, and the pick-and-drop button keeps away until after getting on.
    ASSERT_TRUE(WalkTo(Bike()->VehicleCornersTransList().back()->position(), 1.3f));
    EXPECT_EQ(Step(), 2);
    ASSERT_TRUE(Until(Hint(std::string(kOnFoot) + "EnterVehicle/EnterVehicleHint", "Tap To Get On The Bike"), 1))
        << Screen();
    EXPECT_FALSE(Shows(std::string(kOnFoot) + "PickNDrop "));
    EXPECT_FALSE(Shows("\"Accept Order\"")) << "no order before the courier gets on";
    Click(std::string(kOnFoot) + "EnterVehicle");
    Seconds(2.5f);
    ASSERT_TRUE(Bike()->IsControlledByPlayer());
    EXPECT_EQ(Step(), 3);

    // The phone: its button carries the hint; the first offer is taken on it.
    ASSERT_TRUE(Shows(Hint("HUD/Controls/CheckNewOrder/CheckOrderHint", "Tap To See The Orders"))) << Screen();
    AcceptOnThePhone();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(Until(std::string(kDirection) + "\"Pick Order From Customer\"", 1));
    ASSERT_TRUE(StepBecomes(4, 1));

    // The camera button, pressed on the bike.
    ASSERT_TRUE(Shows(Hint("HUD/Controls/CameraSwitch/SwitchCameraHint", "Tap To Switch The Camera"))) << Screen();
    Click("HUD/Controls/CameraSwitch");
    ASSERT_TRUE(StepBecomes(5, 1));
    Click("HUD/Controls/CameraSwitch");  // back behind the bike

    // To the customer: no way off the bike until within 15 m, then the exit button with its hint.
    PickUpInteractablePoint* pick = Orders()->CurrentPickUpInteractablePoint();
    ASSERT_NE(pick, nullptr);
    Seconds(1.5f);
    EXPECT_FALSE(Shows(std::string(kExit) + " "));
    ASSERT_TRUE(RideTo(pick->transform()));
    EXPECT_TRUE(engine::Prefs::HasKey("tut")) << "written 5 s after getting on";
    ASSERT_TRUE(Until(Hint(std::string(kExit) + "/ExitVehicleHint", "Tap To Get Off The Bike"), 2)) << Screen();
    Click(kExit);
    Seconds(2.5f);
    ASSERT_FALSE(Bike()->IsControlledByPlayer());
    ASSERT_EQ(Step(), 6);

    // The packet from the customer, then into the food box.
    EXPECT_TRUE(Shows(Hint(std::string(kCanvas) + "WalkToVendorHint", "Walk Up To The Customer")));
    HandOverAt(pick);
    ASSERT_TRUE(Hand()->HasItem());
    ASSERT_EQ(Step(), 7);
    EXPECT_TRUE(Shows(Hint(std::string(kCanvas) + "StoreOrderInTheBagHint", "Walk To The Food Box On The Bike")));
    ASSERT_TRUE(WalkTo(Box()->transform()->position(), 0.9f));
    Seconds(0.3f);
    ASSERT_TRUE(Until(Hint(std::string(kOnFoot) + "PickNDrop/PressPickBtnToStoreOrderHint",
                           "Tap To Put It In The Food Box"),
                      1))
        << Screen();
    Tap(Key::R);
    Seconds(0.6f);
    ASSERT_TRUE(Box()->HoldsPacket());
    ASSERT_EQ(Step(), 8);

    // On again and off to the drop-off.
    EXPECT_TRUE(Shows(Hint(std::string(kCanvas) + "RideVehicleHint", "Ride Along The Blue Line To The Customer")));
    GetOn();
    ASSERT_EQ(Step(), 9);
    DropInteractablePoint* drop = Orders()->CurrentDropInteractablePoint();
    ASSERT_NE(drop, nullptr);
    Seconds(1.5f);
    EXPECT_FALSE(Shows(std::string(kExit) + " "));
    ASSERT_TRUE(RideTo(drop->transform()));
    ASSERT_TRUE(Until(Hint(std::string(kExit) + "/ExitVehicleHint", "Tap To Get Off The Bike"), 2)) << Screen();
    Click(kExit);
    Seconds(2.5f);
    ASSERT_EQ(Step(), 10);

    // Out of the box and into the customer's hands.
    EXPECT_TRUE(Shows(Hint(std::string(kCanvas) + "TakeOrderFromBagHint", "Take The Order From The Food Box")));
    ASSERT_TRUE(WalkTo(Box()->transform()->position(), 0.9f));
    Seconds(0.3f);
    Tap(Key::R);
    Seconds(0.7f);
    ASSERT_TRUE(Hand()->HasItem());
    ASSERT_EQ(Step(), 11);
    HandOverAt(drop);
    EXPECT_FALSE(Hand()->HasItem());
    EXPECT_TRUE(Until("HUD/OrderCompletePanel/Card/Cash/OrderCompleteCashText text \"+ $", 1));

    // The garage button carries the last hint: the menu opened and closed again ends the tutorial,
    // with no interstitial for that close.
    ASSERT_TRUE(StepBecomes(12, 1));
    ASSERT_TRUE(Until(Hint("HUD/Controls/VehicleSelection/OpenGarageHint", "Tap For The Menu And Garage"), 3))
        << Screen();
    rt.AdvanceUntil([&] { return !Shows("HUD/OrderCompletePanel/"); }, 6, kDt);  // the payout popup goes
    Click("HUD/Controls/VehicleSelection");
    ASSERT_TRUE(Until("HUD/Menu/Card/Header/Close button", 1));
    EXPECT_FALSE(Shows("OpenGarageHint"));
    EXPECT_EQ(Step(), 12);
    AdsCaller* ads = AdsCaller::Instance();
    ASSERT_NE(ads, nullptr);
    const int asked = ads->interstitialRequests;
    Click("HUD/Menu/Card/Header/Close");

    // The end: the tutorial saved as done, and 3 s later the rate-us popup.
    ASSERT_TRUE(StepBecomes(13, 1));
    EXPECT_EQ(ads->interstitialRequests, asked);
    EXPECT_FALSE(Shows("Hint/Bubble/Text")) << "no hint is left";
    ASSERT_TRUE(Until("HUD/RateUsPanel/Card/Stars/Star5 button", 3.5f)) << Screen();
    Frames(2);  // its stars take their presses from its first frame on
    Click("HUD/RateUsPanel/Card/Stars/Star5");
    EXPECT_TRUE(Until("HUD/RateUsPanel/Card/Thanks/Text text \"Thank you for rating us!\"", 1));
    Seconds(3);
    EXPECT_FALSE(Shows("HUD/RateUsPanel/")) << Screen();

    // The next order comes without the tutorial: its customer is not at the tutorial's spot.
    GetOn();
    AcceptOnThePhone();
    if (HasFatalFailure()) return;
    ASSERT_NE(Orders()->CurrentPickUpInteractablePoint(), nullptr);
    EXPECT_GT(glm::length(Orders()->CurrentPickUpInteractablePoint()->transform()->position() -
                          Orders()->tutorialPickUpTargetPointTrans->position()),
              1.0f);
    EXPECT_FALSE(Shows("Hint/Bubble/Text"));
    EXPECT_EQ(Step(), 13);

    // With the tutorial done a locked vehicle is offered for the order; the player keeps the bike.
    ASSERT_TRUE(Until("HUD/TryNewVehicleForNextPanel/Card/NoThanks button", 1)) << Screen();
    Click("HUD/TryNewVehicleForNextPanel/Card/NoThanks");
    Seconds(0.5f);
    EXPECT_FALSE(Shows("HUD/TryNewVehicleForNextPanel/"));

    // The garage from the bike: the car is bought with exactly its price once the cash allows, and
    // the courier is put on it behind the fade.
    const int cash = engine::Prefs::GetInt("TotalCash"), xp = engine::Prefs::GetInt("TotalXP");
    std::ostringstream out, err;
    ASSERT_EQ(engine::RunPrefsCommand(engine::Prefs::Store(),
                                      {"set", "TotalCash", "int", std::to_string(cash + 180)}, out, err),
              0)
        << err.str();
    constexpr const char* kGarage = "HUD/Menu/Card/Panels/VehicleSelection";
    Click("HUD/Controls/VehicleSelection");
    Click("HUD/Menu/Card/Tabs/GarageTab");
    Click(std::string(kGarage) + "/Cards/Content/Car");
    ASSERT_TRUE(Shows(std::string(kGarage) + "/Detail/Info/Name/Text text \"Car\"")) << Screen();
    Click(std::string(kGarage) + "/Detail/Buttons/Purchase/Buy");
    EXPECT_EQ(engine::Prefs::GetInt("TotalCash"), cash);
    EXPECT_EQ(engine::Prefs::GetInt("TotalXP"), xp + 10);
    EXPECT_EQ(engine::Prefs::GetInt("VehicleUnlock1"), 1);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 1);
    ASSERT_TRUE(Until("HUD/VehicleUnlockPanel/Card/Close button", 1)) << Screen();
    rt.AdvanceUntil([&] { return dynamic_cast<CarController*>(Bike()) && Bike()->IsControlledByPlayer(); }, 6, kDt);
    auto* car = dynamic_cast<CarController*>(Bike());
    ASSERT_NE(car, nullptr) << "the car is the current vehicle";
    ASSERT_TRUE(car->IsControlledByPlayer());
    EXPECT_TRUE(Courier()->IsSeated());
    Seconds(1.5f);  // the swap's fade clears
    Click("HUD/VehicleUnlockPanel/Card/Close");
    Click("HUD/Menu/Card/Header/Close");
    Seconds(0.5f);

    // Driven away.
    const Vec3 from = car->transform()->position();
    input.FeedKey(Key::W, true);
    Seconds(2.5f);
    input.FeedKey(Key::W, false);
    EXPECT_GT(glm::length(car->transform()->position() - from), 6.0f) << "the car was driven";
}

}  // namespace
