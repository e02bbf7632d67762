// Hand-brake and drift, nitro and the vehicle sounds on content's wheeled vehicles, ridden in a
// small scene through the input hub.
#include <cmath>
#include <string>

#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/CarController.h"
#include "Scripts/Vehicle/ScootyController.h"
#include "Scripts/Vehicle/VehicleModules/VehicleDriftHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleGearBoxHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleNOSHandler.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "engine/fx/particles.h"
#include "step_counter.h"
#include "vehicle_fixture.h"

using engine::GameObject;
using engine::Key;
using engine::Vec3;

namespace {

// Shared state for the riding tests. The pointers stay null until Ride fills them in, so a test
// that builds its own vehicle from a template must fetch the modules itself. A second Ride in the
// same test points them at the new vehicle.
struct Feel : VehicleFixture {
    StepCounter* counter = GameObject::Create("StepCounter")->AddComponent<StepCounter>();
    GroundVehicle* vehicle = nullptr;
    VehicleDriftHandler* drift = nullptr;
    VehicleNOSHandler* nitro = nullptr;
    VehicleSoundHandler* sound = nullptr;
    VehicleGearBoxHandler* gearBox = nullptr;

    // Spawns roster vehicle index, gets on and waits for the engine.
    void Ride(int index) {
        vehicle = dynamic_cast<GroundVehicle*>(Spawn(index));
        ASSERT_NE(vehicle, nullptr);
        GetOn(vehicle);
        ASSERT_TRUE(player()->IsSeated());
        Seconds(1.0f);
        // The modules are looked up only after the rider is seated and a second has passed, and
        // the test goes no further into Ride's checks unless the four are found and the engine is
        // running.
        drift = vehicle->GetVehicleModule<VehicleDriftHandler>(VehicleModuleType::DriftHandler);
        nitro = vehicle->GetVehicleModule<VehicleNOSHandler>(VehicleModuleType::NOSHandler);
        sound = vehicle->GetVehicleModule<VehicleSoundHandler>(VehicleModuleType::SoundHandler);
        gearBox = vehicle->GetVehicleModule<VehicleGearBoxHandler>(VehicleModuleType::GearBox);
        ASSERT_TRUE(drift && nitro && sound && gearBox);
        ASSERT_TRUE(gearBox->IsEngineOn());
    }
    // Advances the scene by one counted physics step, which the expected values below take as 0.02
    // s. Tests use it where a result must hold after an exact number of steps, not after a length
    // of time.
    void OneStep() { StepCounter::Steps(rt, counter, 1); }
    // Reads the first back wheel only; a test that cares about the others has to walk the list
    // itself.
    float BackStiffness() const {
        return vehicle->_WheelDataList(WheelPos::Back).front()->wheelCollider->sidewaysFriction.stiffness;
    }
    // Clears both linear and angular velocity but leaves position and rotation alone, so a vehicle
    // that has turned still faces its new way.
    void Stop() {
        vehicle->RB()->SetVelocity(Vec3(0));
        vehicle->RB()->SetAngularVelocity(Vec3(0));
    }
};

TEST_F(Feel, TheHandBrakeLoosensTheBackWheelsAndTheyGripAgainGradually) {
    for (int index : {0, 1}) {
        Ride(index);
        EXPECT_FLOAT_EQ(drift->defaultSideWaysFrictionStiffness, 2) << "the back wheels' preset";
        // Taken before the brake is pressed, so the later check compares the front wheels with
        // their own earlier grip and not with a fixed preset.
        const float frontBefore =
            vehicle->_WheelDataList(WheelPos::Front).front()->wheelCollider->sidewaysFriction.stiffness;
        input.FeedKey(Key::Space, true);
        OneStep();
        EXPECT_FLOAT_EQ(BackStiffness(), 0.5f) << "within one step of braking, vehicle " << index;
        for (WheelData& w : vehicle->wheelDataList) EXPECT_EQ(w.wheelCollider->brakeTorque, 3000);
        for (WheelData* w : vehicle->_WheelDataList(WheelPos::Back))
            EXPECT_FLOAT_EQ(w->wheelCollider->sidewaysFriction.stiffness, 0.5f) << "every back wheel";
        EXPECT_FLOAT_EQ(vehicle->_WheelDataList(WheelPos::Front).front()->wheelCollider->sidewaysFriction.stiffness,
                        frontBefore)
            << "front wheels keep their grip";
        EXPECT_TRUE(vehicle->BrakeLightObj()->activeSelf());
        EXPECT_TRUE(log.Contains("IsBraking = true"));

        input.FeedKey(Key::Space, false);
        // A fifth of the remaining way back to 2 each step.
        for (float expected : {0.8f, 1.04f, 1.232f, 1.3856f}) {
            // The gap to 2 shrinks to four fifths per step: 0.5 + 0.2 * 1.5 = 0.8, then 0.8 + 0.2
            // * 1.2 = 1.04, then 1.04 + 0.2 * 0.96 = 1.232. The grip must not jump back at once
            // when the key is released.
            OneStep();
            EXPECT_NEAR(BackStiffness(), expected, 1e-4f) << "vehicle " << index;
        }
        EXPECT_FALSE(vehicle->BrakeLightObj()->activeSelf());
        for (WheelData& w : vehicle->wheelDataList) EXPECT_EQ(w.wheelCollider->brakeTorque, 0);
        // Another 50 steps multiply the gap by 0.8 to the 50th, about 0.00001, so the stiffness is
        // within the tolerance of 2 although it only approaches it.
        Seconds(1.0f);
        EXPECT_NEAR(BackStiffness(), 2, 1e-3f);
        // The rider has to be on foot before the next pass can seat him on the other vehicle, and
        // he is moved well away from this one first.
        Tap(Key::Q);
        Seconds(0.6f);
        ASSERT_FALSE(player()->IsSeated());
        player()->transform()->SetPosition(Vec3(-20, 0, -20));
        Seconds(0.5f);
    }
}

TEST_F(Feel, ThrottleAgainstTheMotionBrakesAndDriftsLikeTheHandBrake) {
    Ride(1);
    input.FeedKey(Key::S, true);
    // The vehicle is given 10 m/s forward while the reverse key is held, so the throttle opposes
    // the motion from the first step, with no need to ride up to speed.
    vehicle->RB()->SetVelocity(vehicle->transform()->forward() * 10.0f);
    OneStep();
    EXPECT_TRUE(drift->isTyreLocked);
    // The hand-brake flag stays false: here the locked tyres come from the opposing throttle
    // alone, yet grip, brake torque and brake light end up as they do with the hand-brake.
    EXPECT_FALSE(vehicle->isBraking);
    EXPECT_FLOAT_EQ(BackStiffness(), 0.5f);
    EXPECT_TRUE(vehicle->BrakeLightObj()->activeSelf());
    for (WheelData& w : vehicle->wheelDataList) EXPECT_EQ(w.wheelCollider->brakeTorque, 3000);
    input.FeedKey(Key::S, false);
}

TEST_F(Feel, SidewaysSlipAboveFourTenthsDrawsTrailsSmokeAndTheScreech) {
    Ride(1);
    for (WheelData& w : vehicle->wheelDataList)
        EXPECT_TRUE(w.tyreTrailRenderer->gameObject()->activeSelf()) << "trails switched on with the ignition";
    struct Case {
        float sideways;  // m/s, standing still otherwise: the slip is atan(sideways / 1 m/s)
        bool airborne;
        bool slips;
        const char* what;
    };
    // With the threshold at 0.4 the limit lies at tan(0.4), about 0.42 m/s sideways. 0.25 m/s
    // gives 0.245 and stays under it, 0.6 m/s gives 0.54 and passes. The airborne row would give
    // atan(3) = 1.25 on the ground, so only the missing contact can keep it quiet.
    const Case cases[] = {
        {0.25f, false, false, "0.245 stays below the threshold"},
        {0.6f, false, true, "0.54 is above it"},
        {-0.6f, false, true, "either way"},
        {0.0f, false, false, "standing"},
        {3.0f, true, false, "wheels in the air slip nothing"},
    };
    for (const Case& c : cases) {
        // Ends the slide of the row before and lets the vehicle settle, so that its slip does not
        // count towards this row.
        Stop();
        Seconds(0.3f);
        if (c.airborne) vehicle->transform()->SetPosition(vehicle->transform()->position() + Vec3(0, 5, 0));
        vehicle->RB()->SetVelocity(vehicle->transform()->right() * c.sideways);
        OneStep();
        for (WheelData& w : vehicle->wheelDataList) {
            // Trail and smoke belong to a wheel and are checked wheel by wheel; the screech below
            // is one source for the whole vehicle, driven by the mean slip.
            EXPECT_EQ(w.tyreTrailRenderer->emitting, c.slips) << c.what;
            EXPECT_EQ(w.tyreTyreSmoke->isPlaying(), c.slips) << c.what;
        }
        EXPECT_EQ(sound->tyreScreechAudioSource->isPlaying(), c.slips) << c.what;
        if (c.airborne) {
            EXPECT_EQ(drift->lastMeanSlip, 0) << "a wheel in the air adds nothing";
        }
        if (c.slips) {
            // The mean keeps its sign, so the rows sliding left and right are compared by size.
            EXPECT_GT(std::abs(drift->lastMeanSlip), 0.4f) << c.what;
        }
        if (c.airborne) {
            // Takes back the 5 m lift, because the slides after the loop need the wheels on the
            // ground again.
            vehicle->transform()->SetPosition(vehicle->transform()->position() - Vec3(0, 5, 0));
        }
    }
    // The threshold decides: the same slide under a higher one marks nothing.
    drift->slipDetectOffset = 2;
    // The same 0.6 m/s slips 0.54, which is now below the threshold of 2.
    vehicle->RB()->SetVelocity(vehicle->transform()->right() * 0.6f);
    OneStep();
    EXPECT_FALSE(vehicle->wheelDataList.front().tyreTrailRenderer->emitting);
    EXPECT_FALSE(sound->tyreScreechAudioSource->isPlaying());
    // Put back before the hand-brake turn, which has to pass the usual threshold to leave a mark.
    drift->slipDetectOffset = 0.4f;

    // A real hand-brake turn at speed slides and marks the road; leaving switches the trails off.
    vehicle->transform()->SetPositionAndRotation(vehicle->transform()->position(), engine::Quat(1, 0, 0, 0));
    Stop();
    // The rotation was just reset to identity, so a velocity along +z is straight ahead: 60 km/h,
    // or 16.7 m/s.
    vehicle->RB()->SetVelocity(Vec3(0, 0, 60 / 3.6f));
    input.FeedKey(Key::D, true);
    input.FeedKey(Key::Space, true);
    bool marked = false;
    // Gives the slide up to 60 steps, 1.2 s, to begin and stops at the first one that marks, since
    // the exact step depends on how the turn develops.
    for (int i = 0; i < 60 && !marked; ++i) {
        OneStep();
        marked = vehicle->_WheelDataList(WheelPos::Back).front()->tyreTrailRenderer->emitting;
    }
    EXPECT_TRUE(marked) << "the back wheels slide";
    Seconds(0.3f);
    engine::TrailRenderer* mark = vehicle->_WheelDataList(WheelPos::Back).front()->tyreTrailRenderer.get();
    EXPECT_GT(mark->pointCount(), 2) << "a slide leaves a mark along its way";
    // EXPECT does not end the test, so this guard keeps the point lookups from running on an empty
    // trail.
    if (mark->pointCount() > 1) {
        EXPECT_GE(glm::length(mark->point(mark->pointCount() - 1).position - mark->point(0).position),
                  mark->minVertexDistance);
    }
    input.FeedKey(Key::D, false);
    input.FeedKey(Key::Space, false);
    // The vehicle must stand before the fade is timed, as a wheel that still slides would go on
    // adding fresh points. After that the wait is the trail's own lifetime plus a small margin.
    rt.AdvanceUntil([&] { return vehicle->CurrentSpeed() < 1.0f; }, 10, kDt);
    Stop();
    Seconds(mark->time + 0.1f);
    EXPECT_EQ(mark->pointCount(), 0) << "the mark fades after its time";
    Tap(Key::Q);
    Seconds(0.6f);
    ASSERT_FALSE(player()->IsSeated());
    for (WheelData& w : vehicle->wheelDataList) EXPECT_FALSE(w.tyreTrailRenderer->gameObject()->activeSelf());
    EXPECT_FALSE(sound->tyreScreechAudioSource->isPlaying()) << "no screech from a parked vehicle";
}

TEST_F(Feel, NitroBurnsItsTankAndRefillsBySpeed) {
    Ride(1);
    struct Case {
        float level;
        bool held;
        float kmh;
        int steps;
        float expected;
        bool boost;
        const char* what;
    };
    // Burning takes 0.2 * 0.02 = 0.004 a step: 50 steps use 0.2, and 250 empty a full tank. From
    // 0.01, 100 steps would reach -0.39 but the level stops at -0.1. Refilling runs at a tenth of
    // the km/h per second: 72 km/h gives 0.144 a step, so the 1.1 from -0.1 to full takes 7.6
    // steps, hence 8. A held key below 0 still burns: -0.05 - 5 * 0.004 = -0.07.
    const Case cases[] = {
        {1, true, 0, 50, 0.8f, true, "held at standstill: 0.2 a second, flames without a push"},
        {1, true, 0, 250, 0, false, "a full tank lasts 5 s"},
        {0.01f, true, 0, 100, -0.1f, false, "then falls to -0.1 and stays while held"},
        {-0.1f, false, 72, 8, 1, false, "released at 72 km/h: full again within 0.16 s"},
        {-0.1f, false, 0, 50, -0.1f + 0.0001f * 0.1f * 10 * 0, false, "at standstill practically no refill"},
        {-0.05f, true, 36, 5, -0.07f, false, "pressed below 0: no boost"},
        {0.5f, false, 36, 1, 0.5f + 3.6f * 0.02f + 0.0001f * 0.02f * 0, false, "36 km/h refills 3.6 a second"},
    };
    for (const Case& c : cases) {
        nitro->currentNosValue = c.level;
        // The state is set directly and no scene time passes inside the loop, so the level moves
        // only through the passes called below.
        nitro->isNOSOn = c.held;
        bool boost = false;
        for (int i = 0; i < c.steps; ++i) {
            vehicle->RB()->SetVelocity(vehicle->transform()->forward() * (c.kmh / 3.6f));
            // Keeps the answer of the last pass only. The 250-step row boosts on the way down and
            // must report false once the tank is empty.
            boost = nitro->UpdateNOSPass();
        }
        EXPECT_NEAR(nitro->currentNosValue, c.expected, 2e-3f) << c.what;
        EXPECT_EQ(boost, c.boost) << c.what;
        EXPECT_EQ(nitro->nosParticlesObj->activeSelf(), c.boost) << c.what;
        EXPECT_EQ(sound->nOSAudioSource->isPlaying(), c.boost) << c.what;
    }
    nitro->isNOSOn = false;
}

TEST_F(Feel, NitroPushesAlongTheMotionWhateverTheMass) {
    Ride(0);
    // High in the air without gravity, neither the ground nor a fall changes the speed, so what is
    // gained in a step is the nitro's push.
    vehicle->transform()->SetPosition(Vec3(0, 60, 0));
    vehicle->RB()->SetUseGravity(false);
    struct Case {
        Vec3 velocity;
    };
    for (Case c : {Case{Vec3(0, 0, 10)}, Case{Vec3(-5, 0, 0)}, Case{Vec3(0, 0, 0)}}) {
        // The tank is filled again for each velocity, so an earlier boost cannot shorten this one.
        nitro->currentNosValue = 1;
        vehicle->RB()->SetVelocity(c.velocity);
        vehicle->RB()->SetAngularVelocity(Vec3(0));
        Tap(Key::LeftShift);  // one press: started, then canceled
        input.FeedKey(Key::LeftShift, true);
        OneStep();  // the routine sees the press after this step
        // Measured from here because the step before only lets the press be noticed; the next one
        // carries the full push, 50 * 0.02 = 1 m/s.
        const Vec3 before = vehicle->RB()->velocity();
        OneStep();
        const Vec3 gain = vehicle->RB()->velocity() - before;
        // A zero velocity cannot be normalized, so the direction is checked only for the moving
        // cases; the resting one must gain nothing, though its flames still show.
        if (glm::length(c.velocity) > 0) {
            EXPECT_NEAR(glm::length(gain), 50 * 0.02f, 0.05f) << "50 m/s² for one step";
            EXPECT_GT(glm::dot(gain, glm::normalize(c.velocity)), 0.95f);
        } else {
            EXPECT_LT(glm::length(gain), 1e-3f) << "no direction, no push";
        }
        EXPECT_TRUE(nitro->nosParticlesObj->activeSelf());
        input.FeedKey(Key::LeftShift, false);
        OneStep();
        OneStep();
        EXPECT_FALSE(nitro->isNOSOn);
    }
}

TEST_F(Feel, EngineSoundFollowsTheSpeedAndTheIgnition) {
    Ride(1);
    engine::AudioSource* loop = sound->carEngineAudioSource.get();
    engine::AudioSource* start = sound->carEngineStartAudioSource.get();
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(loop->loop);
    EXPECT_EQ(loop->outputAudioMixerGroup->name(), "Sound");
    struct Case {
        float kmh, pitch, volume;
    };
    // The values fit pitch 0.8 + 1.2 * v / 180 and volume 0.5 + 0.5 * v / 180. At 90 km/h that is
    // 1.4 and 0.75; above 180 both stay at their top, and rolling backwards counts by the size of
    // the speed.
    for (Case c : {Case{0, 0.8f, 0.5f}, Case{90, 1.4f, 0.75f}, Case{180, 2, 1}, Case{250, 2, 1}, Case{-90, 1.4f, 0.75f}}) {
        vehicle->RB()->SetVelocity(vehicle->transform()->forward() * (c.kmh / 3.6f));
        sound->SetEngineSound();
        EXPECT_NEAR(loop->pitch, c.pitch, 1e-4f) << c.kmh;
        EXPECT_NEAR(loop->volume, c.volume, 1e-4f) << c.kmh;
    }
    // The screech barely moves with the slip, and a negative mean counts as none.
    struct Slip {
        float mean, pitch, volume;
    };
    // The mean is held between 0 and 1, then adds at most 0.004 to the pitch and 0.008 to the
    // volume, so 5 sounds just like 1 and -0.5 like 0.
    for (Slip s : {Slip{-0.5f, 0.8f, 0.6f}, Slip{1, 0.804f, 0.608f}, Slip{5, 0.804f, 0.608f}}) {
        sound->SetTyreScreechAudioSource(true, s.mean);
        EXPECT_NEAR(sound->tyreScreechAudioSource->pitch, s.pitch, 1e-5f);
        EXPECT_NEAR(sound->tyreScreechAudioSource->volume, s.volume, 1e-5f);
    }
    sound->SetTyreScreechAudioSource(false, 0);
    // A second nitro start while it plays changes nothing.
    sound->SetNOS(true);
    // A restarted source would also report that it is playing, so the generation number is
    // compared to tell a restart from a sound that simply went on.
    const uint32_t playing = sound->nOSAudioSource->generation();
    sound->SetNOS(true);
    EXPECT_EQ(sound->nOSAudioSource->generation(), playing) << "not restarted";
    sound->SetNOS(false);

    Stop();
    Seconds(0.3f);
    Tap(Key::Q);
    Seconds(0.6f);
    EXPECT_FALSE(loop->isPlaying()) << "ignition off stops the loop";
    // Getting on again plays the start and the loop in the same step.
    GetOn(vehicle);
    EXPECT_TRUE(start->isPlaying() || start->time() == 0);
    EXPECT_TRUE(loop->isPlaying());
}

// --- bad input --------------------------------------------------------------------------------

TEST_F(Feel, OutOfRangeNitroAndFuelValuesFallBackToTheirUsualOnes) {
    // Set before the vehicle's first step, as a template would carry them.
    GameObject* go = content::MotorbikeTemplate().Instantiate(Vec3(20, 1, 20), engine::Quat(1, 0, 0, 0));
    auto* n = go->GetComponent<VehicleNOSHandler>();
    auto* g = go->GetComponent<VehicleGearBoxHandler>();
    n->maxNOSFuel = -4;
    // A NaN makes ordinary less-than and greater-than tests false, so it needs its own case beside
    // the negative value above.
    n->nosBurnRate = std::nanf("");
    g->totalFuelValue = std::nanf("");
    // The first frames correct the values and fill the tank and fuel from the corrected ones,
    // which is why the current levels are checked too.
    Frames(5);
    EXPECT_EQ(n->maxNOSFuel, 1);
    EXPECT_EQ(n->currentNosValue, 1);
    EXPECT_FLOAT_EQ(n->nosBurnRate, 0.2f);
    EXPECT_EQ(g->currentFuelValue, 1000);
    EXPECT_TRUE(log.Contains("maxNOSFuel = -4.000000 is out of range; using 1"));
    EXPECT_TRUE(log.Contains("totalFuelValue = nan is out of range; using 1000"));
}

TEST_F(Feel, ASoundThatFailsToLoadIsSilentWithOneWarning) {
    GameObject* go = content::MotorbikeTemplate().Instantiate(Vec3(20, 1, 20), engine::Quat(1, 0, 0, 0));
    auto* s = go->GetComponent<VehicleSoundHandler>();
    s->carEngineAudioSource->clip = engine::AudioClip::LoadWav("/nonexistent/engine-loop.wav");
    Frames(5);
    EXPECT_EQ(log.Count("carEngineAudioSource of " + go->name() + " has no clip that plays"), 1);
    // Nobody gets on this vehicle, so the test switches the sound module on by hand, and off again
    // in reverse order at the end.
    s->SetEnabled(true);
    s->SetForDrive(true);
    s->SetEngineSound();
    EXPECT_FALSE(s->carEngineAudioSource->isPlaying());
    EXPECT_TRUE(s->carEngineStartAudioSource->isPlaying()) << "the other sounds still play";
    s->SetForDrive(false);
    s->SetEnabled(false);
}

TEST_F(Feel, AVehicleWithoutBrakeNitroOrSoundModulesStillRides) {
    GameObject* go = content::MotorbikeTemplate().Instantiate(Vec3(3, 0.3f, 4), engine::Quat(1, 0, 0, 0));
    auto* bike = go->GetComponent<BikeController>();
    // Only the engine is left in the prepared module list.
    std::erase_if(bike->vehicleModuleBaseArr, [](const engine::Ref<VehicleModuleBase>& m) {
        // Everything but the gear box goes before the first frame, so the vehicle sets itself up
        // with the shortened list.
        return m->vehicleModuleType != VehicleModuleType::GearBox;
    });
    Seconds(1.0f);
    ASSERT_TRUE(bike->IsInitialize());
    EXPECT_TRUE(log.Contains("no module of type 2 on"));
    GetOn(bike);
    ASSERT_TRUE(player()->IsSeated());
    input.FeedKey(Key::W, true);
    Seconds(3.0f);
    EXPECT_GT(bike->CurrentSpeed(), 10.0f) << "the engine drives without the brake module";
    input.FeedKey(Key::W, false);
    input.FeedKey(Key::Space, true);
    // Brake and nitro keys are held for half a second with their modules gone; the ride has to
    // carry on through the presses.
    input.FeedKey(Key::LeftShift, true);
    Seconds(0.5f);
    input.FeedKey(Key::Space, false);
    input.FeedKey(Key::LeftShift, false);
    EXPECT_FALSE(bike->isBraking) << "nothing listens to the brake";
}

}  // namespace

// --- scooter and hoverboard -------------------------------------------------------------------------

namespace {

TEST_F(Feel, TheRiderHopsOffTheLightVehiclesToTheGateInThreeQuartersOfASecond) {
    for (int index : {2, 3}) {
        Ride(index);
        ASSERT_TRUE(dynamic_cast<ScootyController*>(vehicle) || dynamic_cast<HoverboardController*>(vehicle));
        Stop();
        Seconds(0.3f);
        // The vehicle is stilled again after settling, because the gate is part of it and the
        // landing is measured against the gate to within 0.15 m.
        Stop();
        engine::Transform* gate = vehicle->VehicleCornersTransList().back().get();
        entry->OnExitVehicle(Started());
        Seconds(0.27f);  // the fade
        EXPECT_FALSE(vehicle->IsControlledByPlayer()) << "released before the hop, vehicle " << index;
        EXPECT_TRUE(player()->IsHandingOver());
        // 0.6 s after the fade the 0.75 s hop is still under way; the further 0.2 s below brings
        // it to about 0.8 s, just past the landing.
        Seconds(0.6f);
        EXPECT_TRUE(player()->IsHandingOver()) << "still in the air, vehicle " << index;
        Seconds(0.2f);
        EXPECT_FALSE(player()->IsHandingOver()) << "on foot once the 0.75 s hop lands, vehicle " << index;
        EXPECT_LT(glm::length(player()->transform()->position() - gate->position()), 0.15f);
        Seconds(0.3f);
        // 0.999 allows a little over 2.5 degrees. The turn is checked later than the landing
        // because it takes 1 s where the hop takes 0.75 s.
        EXPECT_GT(glm::dot(player()->transform()->forward(), gate->forward()), 0.999f)
            << "facing along the gate after 1 s";
        player()->transform()->SetPosition(Vec3(-20, 0, -20));
        Seconds(0.5f);
    }
}

TEST_F(Feel, ATiltedScooterRightsItselfAndAnUprightOneFeelsNoTorque) {
    // Clear of the ground so only the righting spin acts.
    GameObject* go = content::ScooterTemplate().Instantiate(Vec3(10, 40, 10), engine::Quat(1, 0, 0, 0));
    auto* scooter = go->GetComponent<ScootyController>();
    scooter->RB()->SetUseGravity(false);
    Seconds(1.0f);
    ASSERT_TRUE(scooter->IsInitialize());
    EXPECT_LT(glm::length(scooter->RB()->angularVelocity()), 1e-4f) << "upright, no torque";
    struct Case {
        float roll, pitch;
    };
    for (Case c : {Case{20, 0}, Case{-25, 0}, Case{0, 30}, Case{40, -20}}) {
        const engine::Quat tilted = engine::math::Euler(Vec3(c.pitch, 0, c.roll));
        scooter->transform()->SetRotation(tilted);
        // The spin is cleared so that the one call below accounts for everything measured after
        // it.
        scooter->RB()->SetAngularVelocity(Vec3(0));
        // One step's righting spin: about 2 sin(a) rad/s, about the axis that turns up back to world up.
        scooter->StabilizeBalance();
        const Vec3 up = tilted * Vec3(0, 1, 0);
        // The cross product has the length sin(a) and points along the shortest way back up. A
        // roll of 20 degrees gives 2 * 0.342 = 0.68 rad/s, a pitch of 30 degrees gives 1 rad/s.
        const Vec3 expected = glm::cross(up, Vec3(0, 1, 0)) * 2.0f;
        EXPECT_LT(glm::length(scooter->RB()->angularVelocity() - expected), 1e-3f) << c.roll << "/" << c.pitch;
        // From here the scooter's own steps do the work; 0.99 means it has come within about 8
        // degrees of upright.
        Seconds(4.0f);
        EXPECT_GT(scooter->transform()->up().y, 0.99f) << c.roll << "/" << c.pitch << " rights itself";
    }
}

TEST_F(Feel, TheScooterHandleTakesTheFullSteerAngleAtAnySpeed) {
    Ride(2);
    auto* scooter = dynamic_cast<ScootyController*>(vehicle);
    ASSERT_NE(scooter, nullptr);
    VehicleInfoSO* shared = scooter->vehicleInfoSO;
    // Works on a copy, so the changed steer angle does not reach the shared data. The copy lives
    // on this function's stack, so the scooter must get its old pointer back before the test ends.
    VehicleInfoSO info = *shared;
    info.minSteerAngle = 10;  // so the wheels narrow with speed while the handle does not
    scooter->vehicleInfoSO = &info;
    scooter->transform()->SetPosition(Vec3(0, 60, 0));
    scooter->RB()->SetUseGravity(false);
    struct Case {
        float kmh, wheels;
    };
    for (Case c : {Case{0, 30}, Case{info.maxSpeed * 1.0f, 10}}) {
        // Both angles start from zero, so the second case has to reach its own values and cannot
        // pass on what the first left behind.
        scooter->tempSteerAngle = 0;
        scooter->currentSteerAngle = 0;
        input.FeedKey(Key::D, true);
        for (int i = 0; i < 40; ++i) {
            // Speed and spin are set anew before each of the 40 steps, which holds the case's
            // speed and stops the vehicle turning while the steering eases towards its target.
            scooter->RB()->SetVelocity(scooter->transform()->forward() * (c.kmh / 3.6f));
            scooter->RB()->SetAngularVelocity(Vec3(0));
            OneStep();
        }
        EXPECT_NEAR(scooter->tempSteerAngle, 30, 0.1f) << c.kmh;
        EXPECT_NEAR(scooter->HandleTrans()->localEulerAngles().y, 30, 0.1f) << c.kmh;
        // At top speed the wheels narrow to the 10 degrees set above while the handle still shows
        // 30; at standstill both reach 30.
        EXPECT_NEAR(scooter->currentSteerAngle, c.wheels, 0.2f) << c.kmh;
        input.FeedKey(Key::D, false);
        Frames(2);
    }
    scooter->vehicleInfoSO = shared;
}

}  // namespace
