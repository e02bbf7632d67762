// The first-play tutorial in the gameplay scene: where it resumes after a restart, what proves each
// step and what does not, the customers' arrival polls, the rewinds on a failed order, and its end.
#include <string>
#include <vector>

#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/PlayerInteractionHandler.h"
#include "Scripts/RateUsHandler.h"
#include "engine/core/tween_animation.h"
#include "tutorial_fixture.h"

using engine::Key;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kComplete = TutorialHandler::kTotalSteps - 1;

// ---- resuming after a restart ------------------------------------------------------------------

struct Resume {
    int saved;
    int resumed;       // the saved step once the scene is up
    const char* shown;  // the step shown, none once complete
    bool tut;          // "tut" written: past the enter step
};
void PrintTo(const Resume& r, std::ostream* os) { *os << "saved " << r.saved; }

struct TutorialResume : TutorialWorld, ::testing::WithParamInterface<Resume> {};

TEST_P(TutorialResume, TheSavedStepResumesWhereItsStepCanBeShownAgain) {
    const Resume& r = GetParam();
    Start(r.saved);
    EXPECT_EQ(Saved(), r.resumed);
    EXPECT_EQ(engine::Prefs::HasKey("tut"), r.tut);
    EXPECT_EQ(Tutorial()->IsTutorialCompleted(), r.shown == nullptr);
    if (r.shown) {
        EXPECT_EQ(log.Count(std::string("currentTutorialStepType == ") + r.shown), 1);
        EXPECT_TRUE(Tutorial()->StepRunning());
        EXPECT_TRUE(Tutorial()->canvasTrans->gameObject()->activeSelf());
    } else {
        EXPECT_FALSE(log.Contains("currentTutorialStepType == ")) << "a complete tutorial shows nothing";
        EXPECT_FALSE(Tutorial()->StepRunning());
        EXPECT_FALSE(Tutorial()->canvasTrans->gameObject()->activeSelf());
    }
    EXPECT_FALSE(log.Contains("TutorialHandler => ShowTutorial() no step"));
}

INSTANTIATE_TEST_SUITE_P(EverySavedStep, TutorialResume,
                         ::testing::Values(Resume{TutorialWorld::kNoSave, 0, "Swipe", false}, Resume{-7, 0, "Swipe", false},
                                           Resume{-1, 0, "Swipe", false}, Resume{0, 0, "Swipe", false},
                                           Resume{1, 1, "Move", false}, Resume{2, 2, "EnterVehicle", false},
                                           Resume{3, 3, "CheckOrder", true}, Resume{4, 4, "SwitchCamera", true},
                                           Resume{5, 5, "ExitVehicle", true}, Resume{6, 5, "ExitVehicle", true},
                                           Resume{7, 5, "ExitVehicle", true}, Resume{8, 5, "ExitVehicle", true},
                                           Resume{9, 9, "ExitVehicleToDeliverOrder", true},
                                           Resume{10, 9, "ExitVehicleToDeliverOrder", true},
                                           Resume{11, 9, "ExitVehicleToDeliverOrder", true},
                                           Resume{12, 12, "OpenGarage", true},
                                           Resume{kComplete, kComplete, nullptr, true},
                                           Resume{kComplete + 1, kComplete + 1, nullptr, true},
                                           Resume{1000, 1000, nullptr, true}));

// ---- the count of steps ----------------------------------------------------------------------------

// The scene's count decides where the tutorial is complete; a complete one is never rewritten, so
// even a count whose last step the resume rule would move back keeps a finished tutorial finished.
TEST(TutorialCount, TheDefaultEndsAfterTheGarageAndAFinishedTutorialStaysFinished) {
    engine::Engine eng = engine::Engine::ForTest();
    struct Row {
        int totalSteps, saved, resumed;
        bool complete;
    } rows[] = {{14, 13, 13, true}, {14, 12, 12, false}, {14, 11, 9, false},
                {12, 11, 11, true}, {12, 10, 9, false},  {12, 12, 12, true},
                {40, 13, 13, true}, {40, 12, 12, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("totalSteps " + std::to_string(row.totalSteps) + ", saved " + std::to_string(row.saved));
        SaveSystem::SetCurrentTutorialStep(row.saved);
        engine::GameObject* go = engine::GameObject::Create("Tutorial");
        go->SetActive(false);
        auto* tutorial = go->AddComponent<TutorialHandler>();
        EXPECT_EQ(tutorial->totalSteps, 14) << "every step shows and the garage is the last";
        tutorial->totalSteps = row.totalSteps;
        go->SetActive(true);  // the resume rule
        EXPECT_EQ(SaveSystem::CurrentTutorialStep(), row.resumed);
        EXPECT_EQ(tutorial->IsTutorialCompleted(), row.complete);
        engine::GameObject::Destroy(go);
        eng.runtime().Step(1.0f / 60);
    }
}

// ---- the first steps: input only ------------------------------------------------------------------

TEST_F(TutorialWorld, LookWalkAndGetOnAreEachProvenByTheirOwnInputOnly) {
    Start();
    TutorialHandler* t = Tutorial();
    ASSERT_EQ(Saved(), 0);
    EXPECT_TRUE(Shown(t->swipeObj));

    // Look: a drag too short, and a walk, prove nothing.
    Drag(Vec2(0.05f, 0.05f));
    EXPECT_TRUE(log.Contains("OnSwipeScreen"));
    input.FeedKey(Key::W, true);
    Seconds(0.3f);
    input.FeedKey(Key::W, false);
    Frames(2);
    EXPECT_EQ(Saved(), 0);
    Drag(Vec2(40, 0));
    EXPECT_EQ(Saved(), 1);
    EXPECT_FALSE(Shown(t->swipeObj));
    EXPECT_TRUE(Shown(t->moveObj));

    // Walk: a drag proves nothing now, the stick does.
    Drag(Vec2(40, 0));
    EXPECT_EQ(Saved(), 1);
    input.FeedKey(Key::W, true);
    Frames(2);
    input.FeedKey(Key::W, false);
    Frames(2);
    EXPECT_EQ(Saved(), 2);
    EXPECT_FALSE(Shown(t->moveObj));

    // Get on: the hint sits on the enter button, which pulses; the pick-and-drop button is away and
    // no order is offered yet.
    EXPECT_TRUE(OnButton(t->enterVehicleObj, InteractableBtnType::EnterVehicle));
    EXPECT_TRUE(t->enterVehicleObj->activeSelf());
    auto* pulse = t->EnterBikeBtn->GetComponent<engine::TweenAnimation>();
    ASSERT_NE(pulse, nullptr);
    EXPECT_TRUE(pulse->playing());
    EXPECT_FALSE(t->picknDropButton->activeSelf());
    Seconds(12);
    EXPECT_FALSE(Orders()->IsOfferStanding()) << "nothing is offered before the enter step is proven";
    Tap(Key::R);
    EXPECT_EQ(Saved(), 2);
    const double pressed = engine::Time::time();
    GetOnTheBike();
    EXPECT_EQ(Saved(), 3);
    EXPECT_FALSE(pulse->playing());
    EXPECT_FALSE(t->enterVehicleObj->activeSelf());
    EXPECT_EQ(t->enterVehicleObj->transform()->parent(), t->canvasTrans.get()) << "parked again";

    // "tut" and the pick-and-drop button come back together 5 s after the press.
    EXPECT_FALSE(engine::Prefs::HasKey("tut"));
    EXPECT_FALSE(t->picknDropButton->activeSelf());
    RunUntil([] { return engine::Prefs::HasKey("tut"); }, 6);
    EXPECT_NEAR(engine::Time::time() - pressed, 5.0, 0.2);
    EXPECT_TRUE(t->picknDropButton->activeSelf());

    // The first offer follows.
    EXPECT_TRUE(RunUntil([] { return Orders()->IsOfferStanding(); }, 8));
}

struct PhoneWay {
    const char* name;
    bool acceptInHand;
};
void PrintTo(const PhoneWay& w, std::ostream* os) { *os << w.name; }
struct TutorialPhone : TutorialWorld, ::testing::WithParamInterface<PhoneWay> {};

TEST_P(TutorialPhone, ThePhoneStepEndsWhenThePhoneGoesBackToItsStand) {
    Start(3);
    TutorialHandler* t = Tutorial();
    EXPECT_TRUE(OnButton(t->checkOrderObj, InteractableBtnType::CheckNewOrder));
    ASSERT_TRUE(RunUntil([] { return Orders()->IsOfferStanding(); }, 20));
    Orders()->CheckNewOrder(true);
    EXPECT_FALSE(Shown(t->checkOrderObj)) << "taking the phone out hides the hint";
    EXPECT_EQ(Saved(), 3);
    Orders()->CheckNewOrder(true);
    EXPECT_EQ(Saved(), 3) << "still in the hand";
    if (GetParam().acceptInHand)
        Orders()->OrderAccepted();
    else
        Orders()->CheckNewOrder(false);
    EXPECT_TRUE(log.Contains("isMinimize = False"));
    EXPECT_EQ(Saved(), 4);
    EXPECT_TRUE(OnButton(t->switchCameraObj, InteractableBtnType::CameraSwitch));
}

INSTANTIATE_TEST_SUITE_P(PutAwayOrAccepted, TutorialPhone,
                         ::testing::Values(PhoneWay{"PutAway", false}, PhoneWay{"AcceptedInHand", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialWorld, TheCameraStepWaitsForTheCameraButton) {
    Start(4);
    Tap(Key::E);
    Tap(Key::R);
    Drag(Vec2(50, 0));
    EXPECT_EQ(Saved(), 4);
    Tap(Key::C);
    EXPECT_EQ(Saved(), 5);
    EXPECT_FALSE(Shown(Tutorial()->switchCameraObj));
    EXPECT_TRUE(log.Contains("currentTutorialStepType == ExitVehicle"));
}

// ---- the customers ------------------------------------------------------------------------------------

struct Arrival {
    const char* name;
    int step;
};
void PrintTo(const Arrival& a, std::ostream* os) { *os << a.name; }
struct TutorialArrival : TutorialWorld, ::testing::WithParamInterface<Arrival> {};

TEST_P(TutorialArrival, TheExitButtonStaysHiddenUntilWithin15mOfTheCustomer) {
    const bool drop = GetParam().step == 9;
    Start(GetParam().step);
    TutorialHandler* t = Tutorial();
    PlaceTutorialAreas(drop ? 5.0f : 40.0f, 60.0f);
    GetOnTheBike();
    EXPECT_TRUE(ExitButtonShown()) << "no customer placed yet";
    AcceptNextOffer();
    if (drop) Orders()->CurrentPickUpInteractablePoint()->onInteractionCompleted.Invoke();  // the packet passed on
    CustomerPointBase* point = drop ? static_cast<CustomerPointBase*>(Orders()->CurrentDropInteractablePoint())
                                    : Orders()->CurrentPickUpInteractablePoint();
    ASSERT_NE(point, nullptr);
    EXPECT_TRUE(log.Contains(drop ? "Waiting To Arrive at DropInteractablePoint."
                                  : "Waiting To Arrive at PickUpInteractablePoint."));
    Seconds(3);
    EXPECT_FALSE(ExitButtonShown());
    EXPECT_FALSE(Shown(t->exitVehicleObj));
    EXPECT_TRUE(log.Contains("Remaining Distance = Infinity")) << "the first poll has nothing measured yet";
    EXPECT_GE(log.Count("Remaining Distance = "), 3);

    // The customer 12 m away: within 15 m, so the next poll shows the button with its hint.
    point->transform()->SetPosition(Bike()->transform()->position() + Vec3(1, 0, 12));
    EXPECT_TRUE(RunUntil([] { return ExitButtonShown(); }, 2.1f));
    EXPECT_TRUE(OnButton(t->exitVehicleObj, InteractableBtnType::ExitVehicle));
    EXPECT_EQ(Saved(), GetParam().step);
    Tap(Key::Q);
    EXPECT_EQ(Saved(), GetParam().step + 1);
    EXPECT_FALSE(Shown(t->exitVehicleObj));
}

INSTANTIATE_TEST_SUITE_P(PickUpAndDropOff, TutorialArrival,
                         ::testing::Values(Arrival{"PickUp", 5}, Arrival{"DropOff", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// Plays a tutorial delivery from a start at step 5 up to a step (5 to 9, or 11): the customers stand
// 10 m and 30 m ahead of the bike, the pick-up is ridden to and the rest walked.
struct TutorialDelivery : TutorialWorld {
    engine::Ref<PickUpInteractablePoint> pickUpPoint;
    FoodDeliveryBox* Box() const { return Bike()->gameObject()->GetComponentInChildren<FoodDeliveryBox>(); }
    bool BoxInScan() const {
        for (const auto& ref : Courier()->playerInteractionHandler->interactableBaseList)
            if (ref.get() == Box()) return true;
        return false;
    }
    // Behind the bike, facing its box, until the scan holds the box.
    void StandAtTheFoodBox() {
        engine::Transform* bike = Bike()->transform();
        Vec3 back = -bike->forward();
        back.y = 0;
        back = glm::normalize(back);
        const Vec3 box = Box()->transform()->position();
        Courier()->transform()->SetPositionAndRotation(Vec3(box.x, bike->position().y, box.z) + back * 1.1f,
                                                       engine::math::LookRotation(-back));
        ASSERT_TRUE(RunUntil([this] { return BoxInScan(); }, 2)) << "the scan finds the food box";
        Seconds(0.2f);
    }
    void PlayOnThroughTheFoodBox();
    void PlayTo(int step) {
        Start(5);
        PlaceTutorialAreas(10, 30);
        GetOnTheBike();
        AcceptNextOffer();
        ASSERT_TRUE(RunUntil([] { return ExitButtonShown(); }, 3)) << "arrived at the pick-up";
        if (step == 5) return;
        GetOff();
        ASSERT_EQ(Saved(), 6);
        if (step == 6) return;
        pickUpPoint = Orders()->CurrentPickUpInteractablePoint();
        WalkUpTo(pickUpPoint.get());
        Tap(Key::R);
        ASSERT_TRUE(RunUntil([this] { return HoldsPacket(); }, 1));
        ASSERT_EQ(Saved(), 7);
        if (step == 7) return;
        if (step == 10) return PlayOnThroughTheFoodBox();
        Tap(Key::R);
        ASSERT_EQ(Saved(), 8);
        if (step == 8) return;
        Tap(Key::E);
        ASSERT_EQ(Saved(), 9);
        if (step == 9) return;
        // On foot with the packet: reaching the drop-off proves the arrival and the take-out at once.
        WalkUpTo(Orders()->CurrentDropInteractablePoint());
        ASSERT_TRUE(RunUntil([] { return Saved() == 11; }, 2));
    }
};

// From step 7 with the packet in hand: into the bike's food box, on, ridden to within 12 m of the
// drop-off customer, and off again, at the take-out step.
void TutorialDelivery::PlayOnThroughTheFoodBox() {
    StandAtTheFoodBox();
    Tap(Key::R);
    ASSERT_TRUE(RunUntil([this] { return Box()->HoldsPacket(); }, 1));
    ASSERT_EQ(Saved(), 8);
    GetOnTheBike();
    ASSERT_EQ(Saved(), 9);
    Orders()->CurrentDropInteractablePoint()->transform()->SetPosition(Bike()->transform()->position() +
                                                                        Vec3(1, 0, 12));
    ASSERT_TRUE(RunUntil([] { return ExitButtonShown(); }, 2.5f));
    GetOff();
    ASSERT_EQ(Saved(), 10);
}

struct Rewind {
    int step;
    int to;
    const char* waitLine;  // what the rewound step logs once the next customer is placed
};
void PrintTo(const Rewind& r, std::ostream* os) { *os << "step " << r.step; }
struct TutorialRewind : TutorialDelivery, ::testing::WithParamInterface<Rewind> {};

TEST_P(TutorialRewind, AFailedOrderGoesBackToTheArrivalStep) {
    const Rewind& r = GetParam();
    PlayTo(r.step);
    ASSERT_EQ(Saved(), r.step);
    Orders()->OrderFailed();
    EXPECT_EQ(Saved(), r.to);
    EXPECT_TRUE(ExitButtonShown());
    TutorialHandler* t = Tutorial();
    for (const auto* hint : {&t->exitVehicleObj, &t->walkToVendorObj, &t->pickUpOrderObj, &t->storeOrderInTheBagObj,
                             &t->pressPickBtnToStoreOrderObj, &t->rideVehicleObj, &t->tapToEnterVehicleObj,
                             &t->takeOrderFromBagObj, &t->tapToTaleOrderFromTheBagObj,
                             &t->deliverPackageToCustomerObj})
        EXPECT_FALSE(Shown(*hint));
    // Presses of the old step prove nothing now.
    Tap(Key::R);
    Tap(Key::E);
    EXPECT_EQ(Saved(), r.to);

    // The rewound step waits for its customer of the next order.
    const int waits = log.Count(r.waitLine);
    AcceptNextOffer();
    if (r.to == 9) {
        EXPECT_EQ(log.Count(r.waitLine), waits) << "no drop-off before the pick-up";
        Orders()->CurrentPickUpInteractablePoint()->onInteractionCompleted.Invoke();
    }
    EXPECT_EQ(log.Count(r.waitLine), waits + 1);
    EXPECT_EQ(Saved(), r.to);
}

INSTANTIATE_TEST_SUITE_P(EveryDeliveryStep, TutorialRewind,
                         ::testing::Values(Rewind{5, 5, "Waiting To Arrive at PickUpInteractablePoint."},
                                           Rewind{6, 5, "Waiting To Arrive at PickUpInteractablePoint."},
                                           Rewind{7, 5, "Waiting To Arrive at PickUpInteractablePoint."},
                                           Rewind{8, 5, "Waiting To Arrive at PickUpInteractablePoint."},
                                           Rewind{9, 9, "Waiting To Arrive at DropInteractablePoint."},
                                           Rewind{10, 9, "Waiting To Arrive at DropInteractablePoint."},
                                           Rewind{11, 9, "Waiting To Arrive at DropInteractablePoint."}));

TEST_F(TutorialDelivery, AFailureDuringTheApproachShowsTheExitButtonAgain) {
    Start(5);
    PlaceTutorialAreas(40, 60);
    GetOnTheBike();
    AcceptNextOffer();
    Seconds(2);
    ASSERT_FALSE(ExitButtonShown());
    Orders()->OrderFailed();
    EXPECT_TRUE(ExitButtonShown());
    EXPECT_EQ(Saved(), 5);
    // The old poll is gone: the next order's customer starts one of its own.
    Seconds(2);
    const int polls = log.Count("Remaining Distance = Infinity");
    AcceptNextOffer();
    Seconds(2.5f);
    EXPECT_EQ(log.Count("Remaining Distance = Infinity"), polls + 1);
    EXPECT_FALSE(ExitButtonShown());
}

TEST_F(TutorialDelivery, APointThatProvedItsStepProvesNothingMore) {
    PlayTo(7);
    ASSERT_EQ(Saved(), 7);
    // The pick-up point goes back to its pool after its customer leaves; a later completion of the
    // same point (its next order) is not this tutorial's.
    PickUpInteractablePoint* served = pickUpPoint.get();
    ASSERT_NE(served, nullptr);
    served->onInteractionCompleted.Invoke();
    served->onInteractionStartedEvent.Invoke();
    EXPECT_EQ(Saved(), 7);
}

TEST_F(TutorialDelivery, TheTakeOutStepCountsOnlyAPressWithTheFoodBoxInReach) {
    PlayTo(10);
    ASSERT_EQ(Saved(), 10);
    EXPECT_TRUE(Shown(Tutorial()->takeOrderFromBagObj));
    // Away from the bike a press does nothing for the step.
    Courier()->transform()->SetPosition(Bike()->transform()->position() + Vec3(-5, 0.1f, 0));
    ASSERT_TRUE(RunUntil([this] { return !BoxInScan(); }, 1));
    Tap(Key::R);
    EXPECT_EQ(Saved(), 10);
    EXPECT_TRUE(Box()->HoldsPacket());
    // At the box it takes the packet out and proves the step.
    StandAtTheFoodBox();
    Tap(Key::R);
    EXPECT_EQ(Saved(), 11);
    EXPECT_TRUE(RunUntil([this] { return HoldsPacket(); }, 1));
    EXPECT_FALSE(Shown(Tutorial()->takeOrderFromBagObj));
    EXPECT_TRUE(OnButton(Tutorial()->deliverPackageToCustomerObj, InteractableBtnType::PickNDrop));
}

// ---- the whole of it on foot, and the end ---------------------------------------------------------------

// Keys let a player get off before the customer is near, where a touch screen's hidden button would
// not; reaching the customers on foot then counts, so the tutorial never waits for a press that has
// nothing left to do.
TEST_F(TutorialDelivery, OnFootToTheGarageThenTheRateUsRequestAndOrdersWithoutTheTutorial) {
    Start(5);
    PlaceTutorialAreas(10, 30);
    AcceptNextOffer();
    PickUpInteractablePoint* pick = Orders()->CurrentPickUpInteractablePoint();
    WalkUpTo(pick);
    ASSERT_TRUE(RunUntil([] { return Saved() == 6; }, 2)) << "reached on foot";
    EXPECT_TRUE(ExitButtonShown());
    EXPECT_TRUE(Shown(Tutorial()->walkToVendorObj));
    EXPECT_TRUE(OnButton(Tutorial()->pickUpOrderObj, InteractableBtnType::PickNDrop));
    Tap(Key::R);
    ASSERT_EQ(Saved(), 7);
    EXPECT_FALSE(Shown(Tutorial()->walkToVendorObj));
    Tap(Key::R);
    ASSERT_EQ(Saved(), 8);
    Tap(Key::E);
    ASSERT_EQ(Saved(), 9);
    DropInteractablePoint* drop = Orders()->CurrentDropInteractablePoint();
    WalkUpTo(drop);
    ASSERT_TRUE(RunUntil([] { return Saved() == 11; }, 2)) << "reached with the packet in hand";
    EXPECT_TRUE(OnButton(Tutorial()->deliverPackageToCustomerObj, InteractableBtnType::PickNDrop));
    Tap(Key::R);
    ASSERT_EQ(Saved(), 12);

    // The garage: its button carries the last hint; opening the menu hides it, closing it ends the
    // tutorial, and that close asks for no interstitial.
    EXPECT_TRUE(OnButton(Tutorial()->openGarageObj, InteractableBtnType::VehicleSelection));
    ASSERT_TRUE(RunUntil([] { return !Hud()->orderCompletePanelObj->activeSelf(); }, 6)) << "the payout popup goes";
    Click("HUD/Controls/VehicleSelection");
    ASSERT_TRUE(Hud()->GetMainMenuManager()->IsMenuOpen());
    EXPECT_FALSE(Shown(Tutorial()->openGarageObj));
    EXPECT_EQ(Saved(), 12);
    const int asked = ads->interstitialRequests;
    Click("HUD/Menu/Card/Header/Close");
    ASSERT_EQ(Saved(), kComplete);
    EXPECT_EQ(ads->interstitialRequests, asked) << "no interstitial for a close during the tutorial";

    // Complete: nothing more shown, 3 s later the rate-us popup, and from now on every close of the
    // menu asks for an interstitial.
    EXPECT_TRUE(Tutorial()->IsTutorialCompleted());
    EXPECT_FALSE(Tutorial()->StepRunning());
    EXPECT_FALSE(Tutorial()->canvasTrans->gameObject()->activeSelf());
    Click("HUD/Controls/VehicleSelection");
    Click("HUD/Menu/Card/Header/Close");
    EXPECT_EQ(ads->interstitialRequests, asked + 1);
    EXPECT_EQ(Saved(), kComplete);
    engine::GameObject* rateUs = Hud()->rateUsHandler->panelObj.get();
    Seconds(2.8f);
    EXPECT_FALSE(rateUs->activeSelf());
    Seconds(0.4f);
    EXPECT_TRUE(rateUs->activeSelf());
    EXPECT_EQ(log.Count("currentTutorialStepType == "), 8) << "steps 5, 6, 7, 8, 9, 10, 11 and 12, once each";

    // The next order is offered and its customer stands wherever the loop chooses, not at the
    // tutorial's spot.
    const Vec3 tutorialSpot = Orders()->tutorialPickUpTargetPointTrans->position();
    AcceptNextOffer();
    EXPECT_GT(glm::length(Orders()->CurrentPickUpInteractablePoint()->transform()->position() - tutorialSpot), 1.0f);
    EXPECT_EQ(log.Count("Waiting To Arrive at PickUpInteractablePoint."), 1) << "no tutorial step listens";
}

}  // namespace
