// The helicopter: rotor spin-up, hover, tilt and yaw limits, levelling and hover decay, climb, the
// downwash, the door and walk out, and its prepared hierarchy.
#include <cmath>

#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/Vehicle/HelicopterController.h"
#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"
#include "step_counter.h"
#include "vehicle_fixture.h"

using engine::GameObject;
using engine::Key;
using engine::Vec3;

namespace {

// Maps an angle read as 0 to 360 onto one that is negative below zero, so limits on both sides of
// level can be compared: 350 becomes -10, while 180 stays 180. At most one turn is taken off.
float Signed(float degrees) {
    return degrees > 180 ? degrees - 360 : degrees;
}

// The base constructor has built the whole scene before counter is created, so the count starts
// after those frames. heli stays null until Place or Fly sets it, and Height and Horizontal need
// it set.
struct Heli : VehicleFixture {
    StepCounter* counter = GameObject::Create("StepCounter")->AddComponent<StepCounter>();
    HelicopterController* heli = nullptr;

    // Parks a helicopter straight from its template, past the roster and with no rider. The
    // pointer moves to the new one and the earlier one stays in the scene, so a test that places
    // several destroys them itself.
    HelicopterController* Place(Vec3 at, float yaw = 0) {
        GameObject* go = content::HelicopterTemplate().Instantiate(at, engine::math::Euler(Vec3(0, yaw, 0)));
        heli = go->GetComponent<HelicopterController>();
        return heli;
    }
    // Goes through the roster and the courier instead, for tests that need a pilot. It returns
    // nothing because ASSERT macros only compile in void functions.
    void Fly() {
        heli = dynamic_cast<HelicopterController*>(Spawn(4));
        ASSERT_NE(heli, nullptr);
        GetOn(heli);
        ASSERT_TRUE(player()->IsSeated());
    }
    // Runs whole physics steps instead of seconds, for rules that change by a fixed share per
    // step.
    void Steps(int n) { StepCounter::Steps(rt, counter, n); }
    float Height() const { return heli->transform()->position().y; }
    Vec3 Horizontal() const {
        Vec3 v = heli->RB()->velocity();
        v.y = 0;
        return v;
    }
};

// The rotor gains 2 a second, 0.04 a step, so 20 is reached after 500 steps. The waits add up to
// 1, 6, 10 and 13 seconds, with 2, 12, 20 and 20 expected; the last one shows that it stops
// rising.
TEST_F(Heli, TheRotorSpinsUpOverTenSecondsParked) {
    Place(Vec3(10, 0.05f, 10));
    const int start = counter->steps;
    for (float s : {1.0f, 5.0f, 4.0f, 3.0f}) {
        Seconds(s);
        // The steps that really ran are counted, as a wait need not end exactly on a step.
        const float expected = std::min(20.0f, 2 * 0.02f * static_cast<float>(counter->steps - start));
        EXPECT_NEAR(heli->currentWingRotationSpeed, expected, 0.05f);
    }
    EXPECT_FLOAT_EQ(heli->currentWingRotationSpeed, 20) << "held at the top speed";
    // A negative top speed is read as zero: the rotor stands.
    heli->wingsMaxRotationPower = -5;
    // A single step must take it from 20 to 0, so the limit cuts the speed at once and there is no
    // slow run-down.
    Steps(1);
    EXPECT_EQ(heli->currentWingRotationSpeed, 0);
}

TEST_F(Heli, ParkedItHoldsItsHeightAndItsSpawnHeading) {
    struct Case {
        float height, yaw;
    };
    // The same must hold just above the ground and hanging 20 m up with nobody aboard. Height also
    // shifts x, which gives each case its own spot.
    for (Case c : {Case{0.05f, 0}, Case{20, 90}, Case{8, 250}}) {
        Place(Vec3(30 + c.height, c.height, 30), c.yaw);
        Seconds(1.0f);
        // The first second is for settling; only the five seconds after it count as drift.
        const float before = Height();
        Seconds(5.0f);
        EXPECT_LT(std::abs(Height() - before), 0.01f) << c.height << " m";
        // DeltaAngle takes the short way round, so a heading of 359.9 against 0 counts as 0.1 off.
        EXPECT_NEAR(std::abs(engine::math::DeltaAngle(heli->transform()->eulerAngles().y, c.yaw)), 0, 0.5f)
            << "keeps the heading it was spawned with";
        GameObject::Destroy(heli->gameObject());
        Frames(1);
    }
}

// Each key is held for three seconds and measured, then released and measured again, all in one
// flight. Pitch is positive with the nose down, which is what W asks for.
TEST_F(Heli, StickTiltsWithinTheLimitsTurnsAndLevelsAgain) {
    Fly();
    heli->transform()->SetPosition(Vec3(0, 30, 0));
    Seconds(0.5f);
    struct Case {
        Key key;
        float tiltAngle;
        float pitch, roll;
        float yawRate;  // degrees per second
    };
    const Case cases[] = {
        {Key::W, 30, 30, 0, 0},
        {Key::S, 30, -30, 0, 0},
        {Key::D, 30, 0, -30, 100},
        {Key::A, 30, 0, 30, -100},
        {Key::W, 60, 30, 0, 0},  // a steeper stick still stops at the limit
    };
    for (const Case& c : cases) {
        heli->tiltAngle = c.tiltAngle;
        // The turn is read from currentYaw because three seconds at 100 degrees a second make 300,
        // which Signed would fold to -60. The start is taken per case, since the heading is not
        // reset in between.
        const float yaw0 = heli->currentYaw;
        input.FeedKey(c.key, true);
        Seconds(3.0f);
        const Vec3 e = heli->transform()->eulerAngles();
        EXPECT_NEAR(Signed(e.x), c.pitch, 2.5f);
        // Reaching the angle has 2.5 degrees of slack, but passing the limit has only half a
        // degree. With 60 asked for, it must still end near 30.
        EXPECT_LE(std::abs(Signed(e.x)), heli->maxTiltAngle + 0.5f);
        EXPECT_LE(std::abs(Signed(e.z)), heli->maxTiltAngle + 0.5f);
        EXPECT_NEAR((heli->currentYaw - yaw0) / 3.0f, c.yawRate, 3.0f);
        // In a turn the roll is held only to the limit above; its exact value is compared when
        // flying straight.
        if (c.yawRate == 0) {
            EXPECT_NEAR(Signed(e.z), c.roll, 2.5f);
        }
        input.FeedKey(c.key, false);
        // Let go: it levels and its drift dies away by a tenth of what is left every step.
        Seconds(0.3f);
        // Five steps leave 0.9 to the fifth, about 0.59, of the drift: 10 m/s would become 5.9.
        // The slack is 0.05 m/s plus 2% of the starting speed, so it still works when the drift is
        // nearly nothing.
        const Vec3 v0 = Horizontal();
        Steps(5);
        EXPECT_NEAR(glm::length(Horizontal()), glm::length(v0) * std::pow(0.9f, 5.0f), 0.05f + glm::length(v0) * 0.02f);
        Seconds(3.0f);
        const Vec3 level = heli->transform()->eulerAngles();
        EXPECT_LT(std::abs(Signed(level.x)), 1.0f);
        EXPECT_LT(std::abs(Signed(level.z)), 1.0f);
        EXPECT_LT(glm::length(Horizontal()), 0.05f);
        // Puts back the height and place that the drift has changed, so every case starts from the
        // same spot.
        heli->transform()->SetPosition(Vec3(0, 30, 0));
    }
}

TEST_F(Heli, ForwardStickThrustsAlongTheFlatForwardAndClimbNeedsPower) {
    Fly();
    heli->transform()->SetPosition(Vec3(0, 30, 0));
    Seconds(0.5f);
    struct Case {
        float power;
        bool moves;
    };
    // Both powers run through the same flight, and each comparison with c.moves demands movement
    // at 9000 and none at 0.
    for (Case c : {Case{9000, true}, Case{0, false}}) {
        heli->currentEnginePower = c.power;
        const Vec3 start = heli->transform()->position();
        input.FeedKey(Key::W, true);
        Seconds(3.0f);
        // The spawn point is not rotated and W does not turn the helicopter, so forward is world z
        // here.
        const Vec3 travel = heli->transform()->position() - start;
        EXPECT_EQ(travel.z > 3.0f, c.moves) << c.power << ": travel " << travel.z;
        // The nose is about 30 degrees down by now; thrust along the tilted body would change the
        // height as well.
        EXPECT_LT(std::abs(travel.y), 0.1f) << "no climb without the climb control";
        input.FeedKey(Key::W, false);
        Seconds(3.0f);
        // Space climbs, Left Ctrl descends; lift beyond the weight needs engine power.
        const float h0 = Height();
        input.FeedKey(Key::Space, true);
        Seconds(1.0f);
        input.FeedKey(Key::Space, false);
        EXPECT_EQ(Height() - h0 > 0.5f, c.moves) << c.power;
        Seconds(2.0f);
        // Taken two seconds after Space is released, once the climb has died away. It serves
        // twice: for the hold check, and as the start of the descent.
        const float h1 = Height();
        Seconds(1.0f);
        EXPECT_LT(std::abs(Height() - h1), 0.02f) << "released, the climb dies away";
        input.FeedKey(Key::LeftCtrl, true);
        Seconds(1.0f);
        input.FeedKey(Key::LeftCtrl, false);
        // Without power Left Ctrl must not bring it down either, so descending is tied to the
        // engine just like climbing.
        EXPECT_EQ(h1 - Height() > 0.5f, c.moves) << c.power;
        heli->transform()->SetPosition(Vec3(0, 30, 0));
        Seconds(2.0f);
    }
}

TEST_F(Heli, TheDownwashShowsOnlyWhileFlownLow) {
    GameObject* wash = nullptr;
    Fly();
    wash = heli->windParticleTrans->gameObject();
    struct Case {
        float height;
        bool shown;
    };
    // The switch-over lies somewhere between 6 and 14 m. The last case comes back down to show
    // that the effect returns after being hidden.
    for (Case c : {Case{0.05f, true}, Case{6, true}, Case{14, false}, Case{3, true}}) {
        heli->transform()->SetPosition(Vec3(heli->transform()->position().x, c.height, heli->transform()->position().z));
        // Stops any leftover motion, so the height under test still holds when the effect is read.
        heli->RB()->SetVelocity(Vec3(0));
        Seconds(0.3f);
        EXPECT_EQ(wash->activeSelf(), c.shown) << c.height << " m";
        if (c.shown) {
            // The effect stays at ground level however high the helicopter is, 6 m up included.
            EXPECT_NEAR(wash->transform()->position().y, 0, 0.05f) << "on the ground";
        }
    }
    EXPECT_TRUE(log.Contains("WingdParticlesUpdateing"));
    // Brought down low first: at this height the downwash would show in flight, so only the
    // rider's leaving can hide it.
    heli->transform()->SetPosition(Vec3(heli->transform()->position().x, 0.05f, heli->transform()->position().z));
    Seconds(1.0f);
    heli->RB()->SetVelocity(Vec3(0));
    Tap(Key::Q);
    Seconds(0.4f);
    EXPECT_FALSE(wash->activeSelf()) << "hidden once nobody flies it";
}

// The checks follow one exit on a running clock: released at 0.27 s, door open at 0.57, still
// walking at 1.17, on foot by 1.87 and door closed by 2.37. Changing one wait moves every check
// after it.
TEST_F(Heli, LeavingReleasesAtOnceAndWalksTheRiderOutThroughTheDoor) {
    Fly();
    Seconds(1.0f);
    heli->RB()->SetVelocity(Vec3(0));
    input.FeedKey(Key::W, true);  // a stick still held when leaving
    Frames(2);
    // The held stick may have set it moving during the two frames, and an exit is refused above 2
    // km/h.
    heli->RB()->SetVelocity(Vec3(0));
    entry->OnExitVehicle(Started());
    Seconds(0.27f);  // the fade
    EXPECT_FALSE(heli->IsControlledByPlayer()) << "released before the door opens";
    // W is still down here and stays down to the end of the test, so the zero comes from the
    // release and not from the key.
    EXPECT_EQ(heli->moveInput, engine::Vec2(0)) << "the unmanned helicopter keeps no stick";
    Seconds(0.3f);
    EXPECT_GT(std::abs(Signed(heli->doorTrans->localEulerAngles().y)), 20.0f) << "the door opens";
    Seconds(0.6f);
    EXPECT_TRUE(player()->IsHandingOver()) << "still walking out";
    Seconds(0.7f);
    EXPECT_FALSE(player()->IsHandingOver()) << "on foot 1.5 s after the exit began";
    EXPECT_LT(glm::length(player()->transform()->position() - heli->VehicleCornersTransList().back()->position()), 0.4f);
    Seconds(0.5f);
    EXPECT_NEAR(heli->doorTrans->localEulerAngles().y, 0, 0.5f) << "closed behind him";
    input.FeedKey(Key::W, false);
}

TEST_F(Heli, ThePreparationGivesTheNamedNodesOneEnterPointAndTheCorners) {
    Place(Vec3(40, 0.05f, 40));
    Frames(2);
    ASSERT_TRUE(heli->isPrepared);
    engine::Transform* root = heli->transform();
    for (const char* path : {"VehicleHolder", "COM", "AudioFiles"}) EXPECT_NE(root->Find(path), nullptr) << path;
    engine::Transform* holder = root->Find("VehicleHolder");
    EXPECT_NE(holder->Find("Body")->Find("ThirdPersonCameraPosTrans"), nullptr);
    EXPECT_EQ(heli->ThirdPersonCameraPosTrans(), holder->Find("Body")->Find("ThirdPersonCameraPosTrans"));
    EXPECT_EQ(heli->BrakeLightObj(), holder->Find("BrakeLights")->gameObject());
    EXPECT_EQ(heli->BodyCollider()->gameObject(), holder->Find("Colliders")->Find("BodyCollider")->gameObject());
    EXPECT_NE(heli->GetVehicleModule<VehicleSoundHandler>(VehicleModuleType::SoundHandler), nullptr);
    EXPECT_EQ(heli->GetVehicleType(), VehicleType::Helicopter);
    // Preparing an already prepared helicopter again must not pile anything up. Both counts are
    // read straight after the call, with no frame in between, so an old corner set has to leave
    // the holder within the call.
    for (int run = 0; run < 2; ++run) {
        heli->AddRequiredComponentsAndSetReferences();
        std::vector<EnterVehicleInteractable*> points;
        heli->BodyCollider()->gameObject()->GetComponents<EnterVehicleInteractable>(points);
        EXPECT_EQ(points.size(), 1u) << "run " << run;
        int cornerSets = 0;
        for (engine::Transform* ch : holder->children()) cornerSets += ch->gameObject()->name() == "CornersForPath";
        EXPECT_EQ(cornerSets, 1) << "replaced, not added";
    }
    Frames(1);
    // Half a metre out from the body; the gate on the left flank's centre line, at the root's height.
    const auto& corners = heli->VehicleCornersTransList();
    // The gate comes last, after the four corners, and the hand-over tests rely on that by taking
    // back().
    ASSERT_EQ(corners.size(), 5u);
    const Vec3 centre = heli->BodyCollider()->transform()->position();
    const Vec3 gate = corners.back()->position() - centre;
    // The body reaches 0.9 m to each side and 1.5 m to the front, so the gate is at x -1.4 and
    // corner 2 at 1.4 and 2.0. The helicopter is placed with no yaw, so world differences match
    // its own axes.
    EXPECT_NEAR(gate.x, -0.9f - 0.5f, 1e-3f);
    EXPECT_NEAR(gate.z, 0, 1e-3f);
    EXPECT_NEAR(corners.back()->position().y, root->position().y, 1e-3f);
    EXPECT_NEAR(corners[2]->position().x - centre.x, 0.9f + 0.5f, 1e-3f);
    EXPECT_NEAR(corners[2]->position().z - centre.z, 1.5f + 0.5f, 1e-3f);
}

TEST_F(Heli, NoTiltLimitGivesNoThrustRatherThanNaN) {
    Fly();
    heli->transform()->SetPosition(Vec3(0, 30, 0));
    heli->maxTiltAngle = 0;
    input.FeedKey(Key::W, true);
    Seconds(1.0f);
    input.FeedKey(Key::W, false);
    const Vec3 p = heli->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    // Read right after W is released, before any decay could hide a thrust. A NaN speed would fail
    // here too, since it compares false.
    EXPECT_LT(glm::length(Horizontal()), 0.01f);
}

}  // namespace
