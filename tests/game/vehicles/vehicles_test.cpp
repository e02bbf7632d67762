/*
 * Checks the bike, the car and the roster on two levels. The Floating tests hang a motorbike in
 * the air, set its speed, stick and fuel by hand, call one rule directly and read the fields it
 * leaves behind. The Riding tests use the full scene: a vehicle is spawned, the courier gets on,
 * keys are fed and time runs until the result shows. Getting on or off happens behind a fade, so
 * those tests wait before reading the outcome, and a vehicle has to be down to 2 km/h before its
 * rider can leave. HUD, log, saved values and roster are shared within a test, so counts are
 * compared with a value taken earlier where others may have added to them.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/SoundManager.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/CarController.h"
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "Scripts/VehicleSelection/VehicleSelection.h"
#include "engine/audio/audio_source.h"
#include "engine/core/prefs.h"
#include "gameplay/Sounds.h"
#include "vehicle_fixture.h"

using engine::GameObject;
using engine::Key;
using engine::Vec3;

namespace {

// --- pure rules on a floating vehicle ------------------------------------------------------------

struct Floating : GameFixture {
    engine::PhysicsWorld& world = eng.physics();
    // Tuning values a test can change freely without touching those of the template.
    VehicleInfoSO info;
    // The motorbike template hovering with gravity off, initialised, so rules can be read directly.
    BikeController* bike = nullptr;
    // Both modules are looked up once in the constructor and belong to the bike.
    VehicleGearBoxHandler* gearBox = nullptr;
    VehicleDriftHandler* drift = nullptr;
    GameplayUIManager* hud = nullptr;

    // The order matters: layers and HUD are in place before the bike is made, gravity goes off
    // before its first frame, and the modules are looked up only after five frames of setting up.
    Floating() {
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        // A bare manager instead of the full HUD; only the parts wired below exist.
        hud = GameObject::Create("GameplayUIManager")->AddComponent<GameplayUIManager>();
        // The gauge and the out-of-fuel popup the gear box reports to.
        hud->fuelFillIMG = GameObject::Create("FuelFill")->AddComponent<engine::Image>();
        hud->fuelRefillPanelObj = GameObject::Create("FuelRefillPanel");
        // Starts closed, so a panel found open was opened by the gear box.
        hud->fuelRefillPanelObj->SetActive(false);
        GameObject* go = content::MotorbikeTemplate().Instantiate(Vec3(0, 50, 0), engine::Quat(1, 0, 0, 0));
        bike = go->GetComponent<BikeController>();
        // Without this the fall would add to the bike's speed, and the rules would read something
        // other than what Velocity set.
        bike->RB()->SetUseGravity(false);
        Frames(5);
        gearBox = bike->GetVehicleModule<VehicleGearBoxHandler>(VehicleModuleType::GearBox);
        drift = bike->GetVehicleModule<VehicleDriftHandler>(VehicleModuleType::DriftHandler);
    }
    // Takes km/h and sets m/s, so 36 becomes 10. A negative value moves the bike backwards along
    // its own forward axis.
    void Velocity(float kmhAlongForward) {
        bike->RB()->SetVelocity(bike->transform()->forward() * (kmhAlongForward / 3.6f));
    }
};

// The limit falls in a straight line from 30 degrees at rest to 10 at 180 km/h and stays there: 90
// km/h is halfway, giving 20. One call moves the angle a fifth of the way to its target, so from
// zero that case ends at 4 degrees.
TEST_F(Floating, TheSteeringTargetNarrowsWithSpeed) {
    info.steerAngle = 30;
    info.minSteerAngle = 10;
    info.maxSpeed = 180;
    bike->vehicleInfoSO = &info;
    bike->moveInput = engine::Vec2(1, 0);
    struct Case {
        float kmh, limit;
    };
    // Reversing counts by the speed's size like driving forward.
    for (Case c : {Case{0, 30}, Case{90, 20}, Case{180, 10}, Case{250, 10}, Case{-90, 20}}) {
        Velocity(c.kmh);
        // Back to zero each time, as the fifth is taken of the distance still to go.
        bike->currentSteerAngle = 0;
        // Naming the base class calls its version directly, so the shared rule is read without
        // anything the bike might add.
        bike->VehicleBase::HandleSteering();
        EXPECT_NEAR(bike->currentSteerAngle, 0.2f * c.limit, 1e-3f) << c.kmh << " km/h";
    }
    // A tuning asset without a top speed steers as at top speed instead of dividing by zero.
    info.maxSpeed = 0;
    // A speed other than zero, since 20 divided by a top speed of 0 would be infinite. The
    // expected 2 degrees are a fifth of the minimum angle.
    Velocity(20);
    bike->currentSteerAngle = 0;
    bike->VehicleBase::HandleSteering();
    EXPECT_NEAR(bike->currentSteerAngle, 0.2f * 10, 1e-3f);
}

// No frame runs between setting the inputs and reading the result, so each row depends only on its
// own numbers. Full throttle passes on the whole 5000, reverse three quarters of it, 3750.
TEST_F(Floating, EngineTorqueTyreLockAndSpeedCap) {
    ASSERT_NE(gearBox, nullptr);
    ASSERT_NE(drift, nullptr);
    struct Case {
        float kmh, throttle, fuel, torque;
        bool locked;
        const char* what;
    };
    // The row order matters for the lock: the locked row is followed by one at 1.8 km/h, which
    // shows that the lock is also released again.
    const Case cases[] = {
        {0, 1, 1000, 5000, false, "standstill, full throttle"},
        {0, 0, 1000, 0, false, "standstill, idle"},
        {36, -1, 1000, 0, true, "rolling forward, throttle back: tyres locked"},
        {1.8f, -1, 1000, -3750, false, "at 2 km/h or less the reverse applies"},
        {-36, -1, 1000, -3750, false, "reversing"},
        {-100, -1, 1000, 0, false, "reversing above half the top speed"},
        {185, 1, 1000, 0, false, "above the top speed"},
        {100, 0, 1000, 0, false, "coasting"},
        {0, 1, 0, 0, false, "empty tank"},
    };
    for (const Case& c : cases) {
        Velocity(c.kmh);
        bike->moveInput = engine::Vec2(0, c.throttle);
        gearBox->currentFuelValue = c.fuel;
        // With fuel use off the call burns nothing, yet an empty tank must still give no torque.
        gearBox->useFuel = false;
        gearBox->UpdateEnginePower(5000);
        EXPECT_FLOAT_EQ(gearBox->lastTorque, c.torque) << c.what;
        EXPECT_EQ(drift->isTyreLocked, c.locked) << c.what;
        for (WheelData* w : bike->_WheelDataList(WheelPos::Front))
            EXPECT_EQ(w->wheelCollider->motorTorque, 0) << "front wheels are never driven";
    }
}

TEST_F(Floating, FuelBurnGaugeEmptyTankAndRefill) {
    Velocity(0);
    gearBox->currentFuelValue = gearBox->totalFuelValue;
    bike->moveInput = engine::Vec2(0, 1);
    // At 0.02 s a step, 50 calls make a second, and full throttle takes 0.05 per call: 1000
    // becomes 997.5.
    for (int i = 0; i < 50; ++i) gearBox->UpdateFuel(5000);  // one second of steps
    EXPECT_NEAR(gearBox->currentFuelValue, 1000 - 2.5f, 1e-3f) << "full throttle burns 2.5 a second";
    // The gauge shows the share of a full tank, 0.9975 here.
    EXPECT_NEAR(hud->fuelFillIMG->fillAmount(), 997.5f / 1000, 1e-5f);
    bike->moveInput = engine::Vec2(0, 0);
    // Carries on from 997.5. Idling takes another 0.25, which leaves 997.25.
    for (int i = 0; i < 50; ++i) gearBox->UpdateFuel(5000);
    EXPECT_NEAR(gearBox->currentFuelValue, 1000 - 2.75f, 1e-3f) << "the idle burn is a tenth";

    gearBox->currentFuelValue = -1;
    // The tank is already below zero, but the throttle is still released from the idle part above.
    gearBox->UpdateFuel(5000);
    EXPECT_FALSE(hud->fuelRefillPanelObj->activeSelf()) << "nothing asked with the throttle released";
    bike->moveInput = engine::Vec2(0, 1);
    // Repeated calls must leave the panel open; one that toggled it would show up here.
    for (int i = 0; i < 5; ++i) gearBox->UpdateFuel(5000);
    EXPECT_TRUE(hud->fuelRefillPanelObj->activeSelf()) << "asked every step, open";

    // Starts below zero to show that a refill sets the tank to full. Adding a tankful would end at
    // 996.5.
    gearBox->currentFuelValue = -3.5f;
    bike->RefillFuel();
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(gearBox->currentFuelValue, 1000);
}

// Each axis is cleaned separately: NaN becomes 0 while the other axis keeps its value, and huge
// values are cut to 1 or -1. The last case is ordinary input, which must pass unchanged.
TEST_F(Floating, NaNAndHugeInputAxesAreSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        engine::Vec2 in, out;
    };
    for (Case c : {Case{{nan, 1}, {0, 1}}, Case{{1e30f, -1e30f}, {1, -1}}, Case{{0.5f, nan}, {0.5f, 0}},
                   Case{{-0.25f, 0.75f}, {-0.25f, 0.75f}}}) {
        // Handing the context straight to the handler leaves no input system in between that could
        // tidy the values first.
        engine::CallbackContext ctx;
        ctx.phase = engine::InputActionPhase::Performed;
        ctx.value = c.in;
        bike->OnMoveEvent(ctx);
        // NaN equals nothing, itself included, so one that slipped through would fail this
        // comparison.
        EXPECT_EQ(bike->moveInput, c.out);
    }
}

// --- the hand-over in a small scene ---------------------------------------------------------------

using Riding = VehicleFixture;

// The limit itself still allows the exit: 2.0 km/h passes and 2.01 does not. The refused case
// comes first, because an accepted one starts the hand-over and ends the ride.
TEST_F(Riding, ExitIsRefusedAboveTwoKmh) {
    VehicleBase* bike = Spawn(0);
    ASSERT_NE(bike, nullptr);
    GetOn(bike);
    ASSERT_TRUE(player()->IsSeated());
    struct Case {
        float kmh;
        bool exits;
    };
    for (Case c : {Case{2.01f, false}, Case{2.0f, true}}) {
        // Hidden before each attempt, so the prompt from the refused case cannot count for the
        // next one.
        hud->textPromptObj->SetActive(false);
        bike->RB()->SetVelocity(bike->transform()->forward() * (c.kmh / 3.6f));
        // Called directly after the speed is set, before a frame could slow the bike below the
        // limit.
        entry->OnExitVehicle(Started());
        EXPECT_EQ(player()->IsHandingOver(), c.exits) << c.kmh;
        EXPECT_EQ(hud->PromptShowing(), !c.exits) << c.kmh;
        if (!c.exits) {
            EXPECT_EQ(hud->PromptText(), "Stop Vehicle To Exit");
        }
    }
}

TEST_F(Riding, APacketInHandRefusesEntry) {
    VehicleBase* bike = Spawn(0);
    player()->playerItemHolder->holdingItemObjTrans = GameObject::Create("FoodPacket")->transform();
    const int ads = entry->ShowAd;
    // GetOn waits long enough for a normal entry to finish, so an unseated courier means a refusal
    // and not one still on the way.
    GetOn(bike);
    EXPECT_EQ(hud->PromptText(), "Put Item In The Food Box");
    EXPECT_FALSE(player()->IsSeated());
    EXPECT_FALSE(hud->TransitionPanelShown());
    // A refused entry must leave this counter where it was.
    EXPECT_EQ(entry->ShowAd, ads);
}

TEST_F(Riding, DoubleTapsDuringTheFadeRunOneHandOver) {
    VehicleBase* bike = Spawn(0);
    ControlsInputManager* hub = courier.hub;
    // The hub already has listeners of its own, so the vehicle's is counted on top of them.
    const int moveListeners = hub->onMoveEvent.Count();
    // Placed at the gate by hand, because GetOn would press once and then wait out the fade in
    // which the second press has to land.
    player()->transform()->SetPosition(bike->VehicleCornersTransList().back()->position());
    Seconds(0.3f);
    Tap(Key::E);
    // Comes while the first press is still being carried out, and must not start a second
    // hand-over.
    Tap(Key::E);
    Seconds(0.6f);
    EXPECT_EQ(log.Count("TakeVehicleControls()"), 1);
    EXPECT_EQ(hub->onMoveEvent.Count(), moveListeners + 1) << "the vehicle listens once";
    Tap(Key::Q);
    Tap(Key::Q);
    Seconds(0.6f);
    EXPECT_EQ(log.Count("ExitedVehicles"), 1);
    // Back to the starting count: the vehicle has stopped listening, so later stick input no
    // longer reaches it.
    EXPECT_EQ(hub->onMoveEvent.Count(), moveListeners);
    EXPECT_TRUE(player()->IsPlayerActive());
    EXPECT_FALSE(player()->overrideUserInput) << "the courier can walk again";
    // A camera-switch press on foot reaches no vehicle.
    hub->OnCameraSwitch().Invoke(Started());
    EXPECT_FALSE(bike->isFirstPerson);
}

// Rides, brakes almost to a stop and gets off with the stick still held, then checks two seconds
// later that nothing from the ride lives on in the parked bike.
TEST_F(Riding, ParkedAfterTheRideItIsHeldByItsBrakesWithNoDrive) {
    VehicleBase* v = Spawn(0);
    auto* bike = dynamic_cast<BikeController*>(v);
    GetOn(bike);
    input.FeedKey(Key::W, true);
    Seconds(2.0f);
    input.FeedKey(Key::W, false);
    input.FeedKey(Key::Space, true);
    // Brakes until below 1 km/h, well inside the 2 km/h exit limit, and gives up after ten seconds
    // so that a bike that never slows cannot hang the test.
    rt.AdvanceUntil([&] { return bike->CurrentSpeed() < 1.0f; }, 10, kDt);
    input.FeedKey(Key::Space, false);
    // Full right lock, held through the exit.
    input.FeedKey(Key::D, true);
    Seconds(0.5f);
    // Makes sure the wheels are really turned before the exit; otherwise finding them straight
    // later would prove nothing.
    EXPECT_GT(bike->CurrentSteerAngle(), 10.0f);
    Tap(Key::Q);
    Seconds(0.6f);
    ASSERT_FALSE(bike->IsControlledByPlayer());
    // D is still down at this point, so the zero was set by the release.
    EXPECT_EQ(bike->moveInput, engine::Vec2(0)) << "the stick goes with the rider";
    input.FeedKey(Key::D, false);
    Seconds(2.0f);
    EXPECT_NEAR(bike->CurrentSteerAngle(), 0.0f, 0.5f) << "a parked vehicle's wheels straighten";
    for (WheelData& w : bike->wheelDataList) {
        // Exact values on every wheel, front and back, as the parked brake is a fixed torque.
        EXPECT_EQ(w.wheelCollider->brakeTorque, 3000) << "held by the parked brake";
        EXPECT_EQ(w.wheelCollider->motorTorque, 0) << "no drive left on a parked vehicle";
    }
    EXPECT_FALSE(bike->BrakeLightObj()->activeSelf());
    EXPECT_FALSE(bike->exhaustParticleParentObj->activeSelf()) << "exhaust off with the ignition";
}

TEST_F(Riding, TheCarSeatsItsDriverAndLeavesHimAtTheGateFacingItsWay) {
    auto* car = dynamic_cast<CarController*>(Spawn(1));
    ASSERT_NE(car, nullptr);
    GetOn(car);
    ASSERT_TRUE(player()->IsSeated());
    EXPECT_EQ(player()->characterAnimationHandler->animator->GetInteger("VehicleTypeIndex"), 2);
    EXPECT_GT(hud->carControlsTrans->localScale().x, 0.0f) << "the car controls show";
    EXPECT_FALSE(hud->InteractableBtnShown(InteractableBtnType::CameraSwitch));
    EXPECT_EQ(engine::VirtualCamera::Live(), courier.cameras->VehicleThirdPersonCamera());
    // Full left at standstill: the steering wheel and the hand pivot follow the steer angle.
    input.FeedKey(Key::A, true);
    Seconds(1.0f);
    // Left is negative for the wheels, while the steering wheel's own z turns the other way by the
    // same amount: -30 against 30.
    EXPECT_NEAR(car->currentSteerAngle, -30, 0.5f);
    float z = car->HandleTrans()->localEulerAngles().z;
    // Euler angles read 0 to 360, so anything above 180 is folded to its negative before
    // comparing.
    EXPECT_NEAR(z > 180 ? z - 360 : z, 30, 0.6f);
    input.FeedKey(Key::A, false);
    Seconds(0.5f);
    Tap(Key::Q);
    Seconds(0.6f);
    EXPECT_FALSE(player()->IsSeated());
    EXPECT_LT(glm::length(player()->transform()->position() - car->VehicleCornersTransList().back()->position()), 0.1f);
    // A dot product above 0.99 allows about 8 degrees between the two facing directions.
    EXPECT_GT(glm::dot(player()->transform()->forward(), car->transform()->forward()), 0.99f);
}

// --- the roster --------------------------------------------------------------------------------------

TEST_F(Riding, TheTemporaryVehicleSwapsInBehindTheFadeAndBackAtTheOrdersEnd) {
    VehicleBase* bike = Spawn(0);
    GetOn(bike);
    ASSERT_TRUE(player()->IsSeated());
    // Brought to rest first, so that the pose noted below is still the bike's pose when the swap
    // happens.
    bike->RB()->SetVelocity(Vec3(0));
    Seconds(0.5f);
    const Vec3 pose = bike->transform()->position();
    // Set by hand in place of the offer, which would otherwise choose the vehicle.
    roster->tryNewVehicleIndex = 1;
    roster->SpawnNewVehicleForNextOrder();
    EXPECT_TRUE(hud->TransitionPanelShown());
    // Past the fade-in but before the courier is seated again, the short time in which he is on
    // foot between the two vehicles.
    Seconds(0.35f);
    EXPECT_FALSE(player()->IsSeated()) << "out of the bike behind the fade";
    auto* car = dynamic_cast<CarController*>(roster->CurrentVehicleBase());
    ASSERT_NE(car, nullptr);
    EXPECT_LT(glm::length(car->transform()->position() - pose), 0.2f) << "at the old vehicle's pose";
    // The old bike is switched off, not destroyed, which is why this pointer can still be read.
    EXPECT_FALSE(bike->gameObject()->activeSelf()) << "the bike went back to the pool";
    Seconds(1.0f);
    EXPECT_TRUE(player()->IsSeated());
    EXPECT_TRUE(car->IsControlledByPlayer());
    // The fade lifts half a second after seating and takes its own quarter second.
    Seconds(1.0f);
    EXPECT_FALSE(hud->TransitionPanelShown());
    EXPECT_FALSE(roster->IsUsingPermanentVehicle());
    // The saved choice stays at 0 during the loan, so the roster still knows which vehicle to
    // bring back.
    EXPECT_EQ(SaveSystem::CurrentEquipedVehicle(), 0) << "the lent vehicle is not equipped";

    // The order ends: the permanent vehicle comes back at the same pose with the player seated.
    const Vec3 carPose = car->transform()->position();
    orders->onOrderCompleted.Invoke(7);
    Seconds(1.0f);
    // Only the type is checked; it does not matter whether the same bike comes back out of the
    // pool.
    auto* back = dynamic_cast<BikeController*>(roster->CurrentVehicleBase());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(roster->IsUsingPermanentVehicle());
    EXPECT_LT(glm::length(back->transform()->position() - carPose), 0.3f);
    EXPECT_TRUE(player()->IsSeated());
    EXPECT_TRUE(back->IsControlledByPlayer());
    Seconds(0.8f);
    EXPECT_FALSE(hud->TransitionPanelShown());
    // An order completed on the permanent vehicle swaps nothing.
    orders->onOrderFailed.Invoke();
    Seconds(1.0f);
    // The same object as before, so the bike was not even exchanged for another of its kind.
    EXPECT_EQ(roster->CurrentVehicleBase(), back);
}

TEST_F(Riding, AVehicleEquippedWhileRidingIsSetUpBeforeItsEngineStarts) {
    // The garage's equip while seated: a vehicle never spawned before is taken in the frame it
    // appears, while its modules are still setting up.
    VehicleBase* bike = Spawn(0);
    GetOn(bike);
    ASSERT_TRUE(player()->IsSeated());
    // The save is changed first and the roster told afterwards, because SwitchToPermanentVehicle
    // goes by the equipped index stored there.
    SaveSystem::SetVehicleUnlockStatus(1, true);
    SaveSystem::SetCurrentEquipedVehicle(1);
    roster->SwitchToPermanentVehicle();
    Seconds(2.0f);
    auto* car = dynamic_cast<CarController*>(roster->CurrentVehicleBase());
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->IsControlledByPlayer());
    EXPECT_TRUE(car->IsInitialize());
    const Vec3 from = car->transform()->position();
    // Driving is the real proof: the car has to pick up speed and cover ground, not merely report
    // that it is set up.
    input.FeedKey(engine::Key::W, true);
    Seconds(2.0f);
    input.FeedKey(engine::Key::W, false);
    EXPECT_GT(car->CurrentSpeed(), 10.0f) << "its engine runs";
    EXPECT_GT(glm::length(car->transform()->position() - from), 5.0f);
}

// Three order starts in a row: during the tutorial, after it with one vehicle locked, and with
// everything unlocked. Only the second may open the panel.
TEST_F(Riding, TheOfferNamesALockedVehicleOnlyAfterTheTutorial) {
    // Unlocks all vehicles but number 1, so the offer has a single candidate and its choice can be
    // predicted.
    for (int i = 0; i < static_cast<int>(roster->VehicleBaseList().size()); ++i)
        SaveSystem::SetVehicleUnlockStatus(i, i != 1);
    SaveSystem::SetCurrentTutorialStep(0);
    orders->onOrderStart.Invoke();
    EXPECT_FALSE(hud->tryNewVehicleForNextPanelObj->activeSelf()) << "nothing during the tutorial";
    SaveSystem::SetCurrentTutorialStep(13);
    orders->onOrderStart.Invoke();
    EXPECT_EQ(roster->tryNewVehicleIndex, 1) << "the only locked vehicle";
    ASSERT_TRUE(hud->tryNewVehicleForNextPanelObj->activeSelf());
    EXPECT_NE(hud->tryNewVehicleNameTxt->text().find("<color=green> Car </color>"), std::string::npos);
    SaveSystem::SetVehicleUnlockStatus(1, true);
    // Closed before the last order, or the panel from the previous offer would still be open and
    // look like a new one.
    hud->TryNewVehicleCloseBtn();
    orders->onOrderStart.Invoke();
    EXPECT_FALSE(hud->tryNewVehicleForNextPanelObj->activeSelf()) << "everything unlocked";
}

// --- bad input ---------------------------------------------------------------------------------------

TEST_F(Riding, ASavedEquippedIndexOutOfRangeSpawnsVehicleZero) {
    // One index past the end of the roster and one below zero.
    for (int saved : {7, -3}) {
        // Written straight to the stored value, as a damaged save would hold it, before the garage
        // reads it.
        engine::Prefs::SetInt("CurrentEquipedVehicleIndex", saved);
        auto* garage = GameObject::Create("VehicleSelection")->AddComponent<VehicleSelection>();
        garage->Initialize();
        EXPECT_NE(dynamic_cast<BikeController*>(roster->CurrentVehicleBase()), nullptr) << saved;
        // The corrected index is stored as well. The default of -1 tells a missing entry from a
        // saved 0.
        EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0) << saved;
        EXPECT_TRUE(SaveSystem::GetVehicleUnlockStatus(0));
    }
}

TEST_F(Riding, ATemplateMissingANamedPartIsLeftOutOfTheRoster) {
    struct Case {
        const char* missing;
        const char* line;
    };
    for (Case c : {Case{"CarHolder", "CarHolder Not Found"},
                   Case{"TyreTrails", "TyreTrails Object Not Present In CarHolder"}}) {
        // A name per case, so the second registration does not meet the first.
        const std::string name = std::string("BrokenBike_") + c.missing;
        // A bike whose tree lacks one named part.
        const engine::Template* t = engine::Template::Register(name, [c](GameObject* root) {
            root->AddComponent<ObjectToPool>();
            auto* bike = root->AddComponent<BikeController>();
            // The first case names the holder "Chassis", so the search for CarHolder fails. The
            // second has the holder but nothing called TyreTrails beneath it.
            GameObject* holder = GameObject::Create(std::string(c.missing) == "CarHolder" ? "Chassis" : "CarHolder",
                                                    root->transform());
            GameObject* wheels = GameObject::Create("Wheels", holder->transform());
            for (const char* w : {"FrontWheel", "BackWheel"}) {
                GameObject* node = GameObject::Create(w, wheels->transform());
                GameObject::Create("Visible", node->transform())->AddComponent<engine::MeshRenderer>();
            }
            bike->AddRequiredComponentsAndSetReferences();
        });
        // A second roster keeps the broken template away from the one the fixture has already set
        // up.
        VehicleManager* other = GameObject::Create("OtherRoster")->AddComponent<VehicleManager>();
        // The good bike comes first, so the test also shows that a broken neighbour does not cost
        // it its place.
        other->vehicleBaseList = {&content::MotorbikeTemplate(), t};
        other->StartCoroutine(other->Initialize());
        Frames(2);
        EXPECT_TRUE(log.Contains(c.line)) << c.missing;
        EXPECT_TRUE(log.Contains(t->name() + " is not a prepared vehicle and is left out of the roster"));
        EXPECT_TRUE(other->IsAvailable(0));
        EXPECT_FALSE(other->IsAvailable(1)) << c.missing;
    }
}

// The vehicle disappears between the key press and the seating. The hand-over has to end by
// itself, lift the fade and give back the controls.
TEST_F(Riding, AVehicleGoneDuringTheHandOverLeavesTheCourierOnFoot) {
    VehicleBase* bike = Spawn(0);
    player()->transform()->SetPosition(bike->VehicleCornersTransList().back()->position());
    Seconds(0.3f);
    Tap(Key::E);
    // Makes sure the destruction below falls within a running hand-over.
    ASSERT_TRUE(player()->IsHandingOver());
    GameObject::Destroy(bike->gameObject());
    Seconds(1.0f);
    EXPECT_FALSE(player()->IsHandingOver());
    EXPECT_FALSE(player()->IsSeated());
    EXPECT_TRUE(player()->IsPlayerActive()) << "controls back on foot";
    EXPECT_FALSE(player()->overrideUserInput);
    EXPECT_FALSE(hud->TransitionPanelShown());
}

// Stands where a pedestrian will: something damageable on its own collider's object.
struct DamageSpy : engine::Component, IDamagableInterface {
    // Hits are counted, while the values below keep only the latest one.
    int hits = 0;
    float damage = 0, stun = 0;
    // Starts as Fire, so a later Solid must have come from a hit.
    NatureElementType element = NatureElementType::Fire;
    void TakeDamage(float value, Vec3, NatureElementType e, float stunDuration) override {
        ++hits;
        damage = value;
        element = e;
        stun = stunDuration;
    }
};

// The bike rides at full throttle into a block, first one that takes damage and then a plain wall.
// The wall run shows that feedback and sound belong to the damage and not to the collision as
// such.
TEST_F(Riding, RidingIntoSomethingDamageableHurtsItWithTheCollideSoundAndAWallHarmsNothing) {
    auto* sound = GameObject::Create("SoundManager")->AddComponent<SoundManager>();
    auto* collide = GameObject::Create("collideSoundSFX", sound->transform())->AddComponent<engine::AudioSource>();
    collide->clip = content::SoundClipFor("collideSoundSFX");
    sound->collideSoundSFX = collide;
    for (bool damageable : {true, false}) {
        SCOPED_TRACE(damageable ? "damageable" : "a wall");
        VehicleBase* bike = Spawn(0);
        ASSERT_NE(bike, nullptr);
        // 20 m ahead of the bike: a body of a person's weight standing in the street, or a wall across it.
        // (The speed is read after the step's contacts are solved, so only what gives way is hit at speed.)
        const Vec3 ahead = bike->transform()->position() + bike->transform()->forward() * 20.0f;
        GameObject* block = GameObject::Create("Block");
        // Half of the 1.8 m height, so the block stands on the ground.
        block->transform()->SetPosition(ahead + Vec3(0, 0.9f, 0));
        block->transform()->SetRotation(bike->transform()->rotation());
        block->AddComponent<engine::BoxCollider>()->SetSize(damageable ? Vec3(3, 1.8f, 0.4f) : Vec3(12, 1.8f, 1));
        DamageSpy* spy = nullptr;
        if (damageable) {
            // With a rigidbody of 70 it is pushed away when hit; the wall gets none and stays put.
            block->AddComponent<engine::Rigidbody>()->SetMass(70);
            spy = block->AddComponent<DamageSpy>();
        }
        GetOn(bike);
        ASSERT_TRUE(player()->IsSeated());
        // Line count and sound generation are noted before the ride, so the first case does not
        // count towards the second.
        const int before = CountLines("Vehicle Taking Damage");
        const uint32_t played = collide->generation();
        float nearest = 1e9f;
        input.FeedKey(Key::W, true);
        for (int f = 0; f < 6 * 60; ++f) {
            Frames(1);
            // Distance along the bike's own direction, kept at its smallest over the ride, as the
            // bike may push the block along, pass it or bounce back. The sign is dropped because
            // the spot can end up behind it.
            nearest = std::min(nearest, std::abs(glm::dot(ahead - bike->transform()->position(),
                                                          bike->transform()->forward())));
        }
        input.FeedKey(Key::W, false);
        // Without this, a bike that never arrived would pass the wall case.
        EXPECT_LT(nearest, 3.0f) << "it rode up to the block";
        if (spy) {
            EXPECT_GE(spy->hits, 1);
            // Damage is speed times mass times 0.05, so a bike of mass 200 hitting at 2 m/s would
            // deal 20.
            EXPECT_GT(spy->damage, 2.0f * bike->RB()->mass() * 0.05f) << "faster than 2 m/s";
            EXPECT_EQ(spy->element, NatureElementType::Solid);
            EXPECT_EQ(spy->stun, 2.0f);
            EXPECT_EQ(CountLines("Vehicle Taking Damage") - before, spy->hits) << "its own feedback per hit";
            EXPECT_GT(collide->generation(), played) << "the collide sound";
        } else {
            EXPECT_EQ(CountLines("Vehicle Taking Damage"), before) << "nothing to damage, so no feedback";
            EXPECT_EQ(collide->generation(), played);
        }
        // Off again, and the next case starts from the spawn point.
        input.FeedKey(Key::Space, true);
        // It must be slow enough to get off, or the exit would be refused and the next case would
        // start with a seated courier.
        rt.AdvanceUntil([&] { return bike->CurrentSpeed() < 1.0f; }, 5, kDt);
        input.FeedKey(Key::Space, false);
        Seconds(0.3f);
        Tap(Key::Q);
        Seconds(0.6f);
        EXPECT_FALSE(player()->IsSeated());
        // Removed so that it does not stand in the way of the next bike, which takes the same
        // street.
        GameObject::Destroy(block);
        Frames(1);
    }
}

}  // namespace
