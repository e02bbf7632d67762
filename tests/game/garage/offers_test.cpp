// The offers that interrupt play with a decision: the out-of-fuel popup, the order time-out, the
// locked vehicle lent for one order, and the vehicle-unlocked popup; each shown only when its
// conditions hold, and paid by a rewarded video only when it was watched to its end.
#include <string>

#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "garage_fixture.h"

namespace {

using engine::GameObject;

// Null reads as hidden, so a check that a popup is closed also passes when its object does not
// exist.
bool Active(const engine::Ref<GameObject>& go) {
    return go && go->activeSelf();
}

struct Offers : GarageScene {
    // The defaults are ads on and tutorial step 13, the step from which the vehicle offer is made.
    // OffersNoAds turns the ads off for the tests that need no video.
    explicit Offers(bool ads = true, int tutorialStep = 13) : GarageScene(ads, tutorialStep) {}
    // The vehicle must not be null. A module of another type comes back as null from the cast, and
    // the callers use the result without checking it.
    VehicleGearBoxHandler* GearBox(VehicleBase* v) const {
        return dynamic_cast<VehicleGearBoxHandler*>(v->GetVehicleModuleBase(VehicleModuleType::GearBox));
    }
    // Seated on the spawned motorbike with an empty tank.
    VehicleGearBoxHandler* RideOnEmpty() {
        // The rider gets on first and the tank is emptied afterwards, so the returned gear box
        // belongs to the vehicle being driven. The pointer is good only while that vehicle exists.
        VehicleBase* bike = Current();
        GetOn(bike);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(bike->IsControlledByPlayer());
        VehicleGearBoxHandler* gearBox = GearBox(bike);
        gearBox->currentFuelValue = 0;
        return gearBox;
    }
    void HoldThrottle(float seconds) {
        // Presses, lets the time pass, then releases. The two frames at the end let the release be
        // seen, so that a second call counts as a new press.
        input.FeedKey(engine::Key::W, true);
        Seconds(seconds);
        input.FeedKey(engine::Key::W, false);
        Frames(2);
    }
};

struct OffersNoAds : Offers {
    OffersNoAds() : Offers(false) {}
};

// --- out of fuel -----------------------------------------------------------------------------------

TEST_F(OffersNoAds, AnEmptyTankOpensTheRefillPopupOnceWhileTheThrottleIsHeld) {
    Begin();
    VehicleGearBoxHandler* gearBox = RideOnEmpty();
    // Taken before the engine runs, so a popup opened too early would show in the count as well as
    // in the panel.
    const uint64_t appear = Plays(&SoundManager::uiAppearSFX);
    Seconds(1.5f);  // the engine starts
    EXPECT_FALSE(Active(hud->fuelRefillPanelObj)) << "not without the throttle";
    // A full second of throttle spans many physics steps, each of which finds the tank empty. The
    // sound count shows that the popup opened once and was not reopened by every step.
    HoldThrottle(1.0f);
    EXPECT_TRUE(Active(hud->fuelRefillPanelObj));
    EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1) << "once, not once per physics step";
    EXPECT_LE(gearBox->currentFuelValue, 0.0f);
    Click("HUD/FuelRefillPanel/Card/Close");
    EXPECT_FALSE(Active(hud->fuelRefillPanelObj));
    HoldThrottle(0.5f);
    EXPECT_TRUE(Active(hud->fuelRefillPanelObj)) << "the next throttle press opens it again";
}

TEST_F(OffersNoAds, ARefillForCashNeedsTheWholePrice) {
    Begin();
    // Parked, so the tank holds still: the refill fills the roster's vehicle.
    VehicleGearBoxHandler* gearBox = GearBox(Current());
    // The price is 50: 49 is refused, 50 leaves 0 and 120 leaves 70. A negative balance is refused
    // and stays as it was.
    struct Case {
        int cash;
        bool refilled;
        int cashAfter;
    } cases[] = {{49, false, 49}, {50, true, 0}, {120, true, 70}, {-10, false, -10}};
    for (const Case& c : cases) {
        inventory->SetCurrentCash(c.cash);
        // A level below zero, so a refusal can be told from a tank reset to 0, and a refill must
        // reach the full value from below empty.
        gearBox->currentFuelValue = -3.5f;
        hud->ShowFuelRefillPanel();
        Click("HUD/FuelRefillPanel/Card/RefillWithCash");
        Seconds(0.3f);  // the tank's tween
        EXPECT_EQ(SaveSystem::TotalCash(), c.cashAfter) << c.cash;
        EXPECT_EQ(Active(hud->fuelRefillPanelObj), !c.refilled) << c.cash;
        EXPECT_FLOAT_EQ(gearBox->currentFuelValue, c.refilled ? gearBox->totalFuelValue : -3.5f) << c.cash;
        if (!c.refilled) {
            EXPECT_EQ(hud->PromptText(), "Not Enough Cash!") << c.cash;
        }
        // Prompts are dropped while one is showing. This wait, on top of the 0.3 s above, outlasts
        // the prompt, so the next refusal can show its own.
        Seconds(2.1f);  // the prompt goes
    }
    // A price below zero on the button would pay the player: refused.
    inventory->SetCurrentCash(10);
    hud->RefillFuelWithCash(-50);
    // Subtracting -50 would have raised the cash from 10 to 60.
    EXPECT_EQ(SaveSystem::TotalCash(), 10);
}

TEST_F(OffersNoAds, ARefillWithNoVehicleChargesNothing) {
    Begin();
    inventory->SetCurrentCash(100);
    // The roster's vehicle is taken away for real, and the two frames let the destruction take
    // effect before Current() is asked again.
    GameObject::Destroy(Current()->gameObject());
    Frames(2);
    ASSERT_EQ(Current(), nullptr);
    hud->ShowFuelRefillPanel();
    Click("HUD/FuelRefillPanel/Card/RefillWithCash");
    // 100 would cover the price, so the unchanged balance shows that the vehicle is looked for
    // before the money is taken. The popup closes all the same.
    EXPECT_EQ(SaveSystem::TotalCash(), 100);
    EXPECT_FALSE(Active(hud->fuelRefillPanelObj));
}

TEST_F(Offers, ARefillVideoPaysOnlyWhenWatchedToTheEnd) {
    Begin();
    VehicleGearBoxHandler* gearBox = RideOnEmpty();
    // Opened directly, because this test is about the reward and not about the throttle that
    // normally brings the popup up.
    hud->ShowFuelRefillPanel();
    Click("HUD/FuelRefillPanel/Card/RefillWithVideo");
    Watch(false);
    EXPECT_TRUE(Active(hud->fuelRefillPanelObj)) << "closed early: the popup stays";
    EXPECT_LE(gearBox->currentFuelValue, 0);
    Click("HUD/FuelRefillPanel/Card/RefillWithVideo");
    Watch(true);
    EXPECT_FALSE(Active(hud->fuelRefillPanelObj));
    // The engine is running and burns fuel after the refill, so an exact comparison with the full
    // tank would fail.
    EXPECT_GT(gearBox->currentFuelValue, gearBox->totalFuelValue - 10) << "full, less a second's idle burn";
    EXPECT_EQ(SaveSystem::TotalCash(), 0) << "the video paid";
}

// --- order time-out --------------------------------------------------------------------------------

TEST_F(OffersNoAds, TheTimeOutPopupShowsTheCustomersGenderAndTheLoanCaution) {
    // Nothing locked, so no vehicle is offered when the orders start.
    for (int i = 1; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    Begin();
    // Gender picks the panel and the loan adds the caution, so the four rows cover each
    // combination.
    struct Case {
        GenderType gender;
        bool temporary;
    } cases[] = {{GenderType::Female, false}, {GenderType::Male, false}, {GenderType::Female, true},
                 {GenderType::Male, true}};
    for (const Case& c : cases) {
        // Giving up ends the order, so each row needs a running one of its own.
        AcceptOrder(120);
        // No offer was made to choose a vehicle, so the loan's index is set by hand. Passing false
        // to SpawnVehicle makes vehicle 1 a loan, and passing true with 0 brings the owned
        // motorbike back for rows without one.
        roster->tryNewVehicleIndex = 1;
        roster->SpawnVehicle(c.temporary ? 1 : 0, !c.temporary);
        const bool female = c.gender == GenderType::Female;
        const uint64_t appear = Plays(&SoundManager::uiAppearSFX);
        hud->ShowOrderTimeOutPanel(c.gender);
        // The appear sound is counted a frame after the call.
        Frames(1);
        EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
        EXPECT_EQ(Active(hud->femaleTimeOutPanelObj), female);
        EXPECT_EQ(Active(hud->maleTimeOutPanelObj), !female) << "never the other gender's";
        const auto& caution = female ? hud->femaleTimeOutCautionTxtObj : hud->maleTimeOutCautionTxtObj;
        EXPECT_EQ(Active(caution), c.temporary);
        const uint64_t back = Plays(&SoundManager::backOrCancelBtnSFX);
        Click(std::string("HUD/") + (female ? "Female" : "Male") + "TimeOutPanel/Card/OrderFailBtn");
        EXPECT_EQ(Plays(&SoundManager::backOrCancelBtnSFX), back + 1);
        EXPECT_FALSE(Active(hud->femaleTimeOutPanelObj));
        EXPECT_FALSE(Active(hud->maleTimeOutPanelObj));
        EXPECT_TRUE(Active(hud->orderFailedPanelObj)) << "giving up fails the order";
        // Lets the order-failed popup close by itself, so the next row and the check after the
        // loop start with it hidden.
        Seconds(3.5f);
    }
    // Left open after its order ended, the popup's give-up fails nothing more.
    hud->ShowOrderTimeOutPanel(GenderType::Male);
    // No order is running here, so the button closes its popup and must not bring up the failure
    // again.
    Click("HUD/MaleTimeOutPanel/Card/OrderFailBtn");
    EXPECT_FALSE(Active(hud->maleTimeOutPanelObj));
    EXPECT_FALSE(Active(hud->orderFailedPanelObj));
}

TEST_F(Offers, GivingUpShowsAnInterstitialOnlyAfterTheTutorial) {
    Begin();
    AdsCaller* ads = AdsCaller::Instance();
    ASSERT_NE(ads, nullptr);
    // 0 and 5 are steps within the tutorial, and 13 is the finished one.
    for (int step : {0, 5, 13}) {
        SaveSystem::SetCurrentTutorialStep(step);
        // The request counter keeps growing over the rounds, so each round compares with its own
        // start.
        const int before = ads->interstitialRequests;
        hud->ShowOrderTimeOutPanel(GenderType::Male);
        Click("HUD/MaleTimeOutPanel/Card/OrderFailBtn");
        EXPECT_EQ(ads->interstitialRequests, before + (step == 13 ? 1 : 0)) << step;
        // A full-screen ad may be up after the last round, and it is closed before the game's
        // popups are waited for.
        if (RewardedVideoUp() || Net().fullScreenAd()) Click("ServiceOverlay/TestAdPanel/CloseButton");
        Seconds(3.5f);
    }
}

TEST_F(Offers, AWatchedVideoBuysSixtySecondsAndAStaleOneNothing) {
    // Nothing locked, so no vehicle is offered when the order starts.
    for (int i = 1; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    Begin();
    // An order of 3 seconds, so the popup comes from the real countdown running out and not from a
    // direct call.
    AcceptOrder(3);
    rt.AdvanceUntil([&] { return Active(hud->maleTimeOutPanelObj); }, 5, kDt);
    ASSERT_TRUE(Active(hud->maleTimeOutPanelObj));
    Click("HUD/MaleTimeOutPanel/Card/RewardedAdBtn");
    Watch(false);
    EXPECT_TRUE(Active(hud->maleTimeOutPanelObj)) << "closed early: no time";
    Click("HUD/MaleTimeOutPanel/Card/RewardedAdBtn");
    Watch(true);
    EXPECT_FALSE(Active(hud->maleTimeOutPanelObj));
    // The order had 3 seconds and used them all, so "01:00" can only be the newly granted minute.
    EXPECT_EQ(hud->orderTimerText->text(), "01:00") << "a fresh 60 s countdown";

    // Given up while the reward is on its way: the reward starts no countdown.
    orders->OrderFailed();
    AcceptOrder(2);
    rt.AdvanceUntil([&] { return Active(hud->maleTimeOutPanelObj); }, 4, kDt);
    Click("HUD/MaleTimeOutPanel/Card/RewardedAdBtn");
    ASSERT_TRUE(RewardedVideoUp());
    // The video runs long enough to earn its reward and is then closed. The give-up follows with
    // no time in between, so the reward reaches an order that has already failed.
    RealSeconds(kRewardSeconds + 0.1f);
    Click("ServiceOverlay/TestAdPanel/CloseButton");
    hud->OrderTimeOutPanelOrderFailBtn();
    // A marker that no countdown writes. Had one started, its ticks within the next two seconds
    // would replace the dashes.
    hud->orderTimerText->SetText("--");
    Seconds(2.0f);
    EXPECT_EQ(hud->orderTimerText->text(), "--") << "no phantom countdown";
}

// --- a locked vehicle for the next order ---------------------------------------------------------

TEST_F(OffersNoAds, TheOfferStandsOnlyAfterTheTutorialWithAVehicleLocked) {
    Begin();
    // Step 12 is the last one without an offer and 13 the first with one. With no vehicle locked
    // there is nothing to lend, even after the tutorial.
    struct Case {
        int tutorialStep;
        int locked;  // vehicles 1..locked are locked, the rest unlocked
        bool offered;
    } cases[] = {{0, 4, false}, {12, 4, false}, {13, 4, true}, {13, 1, true}, {13, 0, false}};
    for (const Case& c : cases) {
        SaveSystem::SetCurrentTutorialStep(c.tutorialStep);
        // Unlocks the vehicles above the limit: with locked = 1, vehicles 2 to 4 are open and only
        // 1 can be offered.
        for (int i = 1; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, i > c.locked);
        // The event is raised by hand, so the conditions are tested without accepting an order in
        // each row.
        orders->onOrderStart.Invoke();
        EXPECT_EQ(Active(hud->tryNewVehicleForNextPanelObj), c.offered) << c.tutorialStep << " " << c.locked;
        EXPECT_EQ(gameplay->IsPaused(), c.offered) << c.tutorialStep << " " << c.locked;
        if (c.offered) {
            // The choice may fall on any locked vehicle, so a range is checked. With one locked
            // vehicle it narrows to index 1.
            EXPECT_GE(roster->tryNewVehicleIndex, 1);
            EXPECT_LE(roster->tryNewVehicleIndex, c.locked);
            Click("HUD/TryNewVehicleForNextPanel/Card/NoThanks");
            EXPECT_FALSE(Active(hud->tryNewVehicleForNextPanelObj));
            EXPECT_FALSE(gameplay->IsPaused());
        }
    }
}

TEST_F(OffersNoAds, TheOfferNamesTheVehicleAndHoldsTheOrderCountdown) {
    // Leaves vehicle 1 as the only locked one, so the offer must be the car and its exact text can
    // be compared.
    for (int i = 2; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    Begin();
    AcceptOrder(120);
    ASSERT_TRUE(Active(hud->tryNewVehicleForNextPanelObj));
    EXPECT_EQ(hud->tryNewVehicleNameTxt->text(),
              "Would you like to ride the <b><color=green> Car </color></b> for this order?\r\n<size=30><color=red>"
              "Note: This vehicle is available only for this order.</color></size>\r\n");
    EXPECT_EQ(hud->tryNewVehicleIMG->sprite, roster->VehicleInfos()[1]->itemSprite);
    EXPECT_TRUE(gameplay->IsPaused());
    // Held from the tick already under way.
    Seconds(1.5f);
    // One second had already begun when the offer opened, and it still counts: 120 s becomes
    // 01:59. Without the hold, the three seconds that follow would take it to about 01:56.
    EXPECT_EQ(hud->orderTimerText->text(), "01:59");
    Seconds(3.0f);
    EXPECT_EQ(hud->orderTimerText->text(), "01:59") << "held while the offer is open";
    Click("HUD/TryNewVehicleForNextPanel/Card/NoThanks");
    Seconds(1.1f);
    // Declining lets the countdown go on from where it was held, with no catching up for the time
    // the offer was open.
    EXPECT_EQ(hud->orderTimerText->text(), "01:58");
}

TEST_F(Offers, AWatchedVideoLendsTheVehicleForTheOrder) {
    for (int i = 2; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    Begin();
    VehicleBase* bike = Current();
    // Seated before the order starts, so that the loan has to move the rider as well as replace
    // the vehicle.
    GetOn(bike);
    AcceptOrder(120);
    ASSERT_TRUE(Active(hud->tryNewVehicleForNextPanelObj));
    Click("HUD/TryNewVehicleForNextPanel/Card/WatchVideo");
    Watch(false);
    EXPECT_TRUE(Active(hud->tryNewVehicleForNextPanelObj)) << "closed early: the offer stays";
    EXPECT_TRUE(gameplay->IsPaused()) << "and the game stays paused";
    Click("HUD/TryNewVehicleForNextPanel/Card/WatchVideo");
    Watch(true);
    EXPECT_FALSE(Active(hud->tryNewVehicleForNextPanelObj));
    EXPECT_FALSE(gameplay->IsPaused());
    // The vehicle is replaced over several frames when someone is in it, so the checks wait for
    // the swap to end.
    rt.AdvanceUntil([&] { return !roster->IsSwapping(); }, 5, kDt);
    Seconds(0.5f);
    EXPECT_FALSE(roster->IsUsingPermanentVehicle());
    ASSERT_NE(Current(), bike);
    EXPECT_EQ(Current()->VehicleInfo(), roster->VehicleInfos()[1]);
    EXPECT_TRUE(Current()->IsControlledByPlayer()) << "the rider is put into the lent vehicle";
    // A loan does not touch the saved choice, so the player's own vehicle can be restored from it
    // later.
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0) << "the equipped vehicle stays";
}

TEST_F(OffersNoAds, ARewardWithNoOrderRunningLendsNothing) {
    Begin();
    SaveSystem::SetVehicleUnlockStatus(1, false);
    // The popup is opened directly because no order has started to bring it up. It pauses the
    // game, which is why the pause is checked after the reward.
    hud->ShowTryNewVehicleForNextOrderPanel(roster->VehicleInfos()[1]);
    ASSERT_FALSE(hud->orderStarted);
    // Stands in for a finished video. With no order to lend for, the handler has to close the
    // popup and resume the game while the owned vehicle stays.
    hud->TryNewVehicleRewardedAdCompleted();
    Seconds(2.0f);
    EXPECT_TRUE(roster->IsUsingPermanentVehicle());
    EXPECT_FALSE(Active(hud->tryNewVehicleForNextPanelObj));
    EXPECT_FALSE(gameplay->IsPaused());
    // No vehicle to offer: nothing opens and nothing pauses.
    hud->ShowTryNewVehicleForNextOrderPanel(nullptr);
    EXPECT_FALSE(Active(hud->tryNewVehicleForNextPanelObj));
    EXPECT_FALSE(gameplay->IsPaused());
}

// --- vehicle unlocked ------------------------------------------------------------------------------

TEST_F(OffersNoAds, TheUnlockedPopupNamesTheVehicleAndItsEfficiency) {
    Begin();
    // The efficiency is written without needless decimals: 50 gives "50CC", 42.5 keeps its
    // fraction and 0 still shows a number.
    struct Case {
        const char* name;
        float efficiency;
        const char* text;
    } cases[] = {{"Car", 50, "Car\n50CC"}, {"Scooter", 42.5f, "Scooter\n42.5CC"}, {"Hoverboard", 0, "Hoverboard\n0CC"}};
    for (const Case& c : cases) {
        const uint64_t appear = Plays(&SoundManager::uiAppearSFX);
        // The picture is passed as a sprite name and has to reach the image unchanged, whatever
        // vehicle name comes with it.
        hud->ShowVehicleUnclockPanel("vehicle_car", c.name, c.efficiency);
        Frames(1);
        EXPECT_EQ(Plays(&SoundManager::uiAppearSFX), appear + 1);
        EXPECT_EQ(hud->vehicleUnlockPanelVehicleNametxt->text(), c.text);
        EXPECT_EQ(hud->vehicleUnlockPanelVehicleIMG->sprite, "vehicle_car");
        EXPECT_TRUE(Active(hud->vehicleUnlockPanelObj));
        Click("HUD/VehicleUnlockPanel/Card/Close");
        EXPECT_FALSE(Active(hud->vehicleUnlockPanelObj));
    }
}

}  // namespace
