/*
 * Tests the wheel colliders, from the friction curve by itself up to a whole car that settles,
 * drives, brakes, steers and parks. Car wraps the body and its four wheels and sets torques and
 * steering for a pair of wheels at once; these values stay in force until they are written again.
 * The car tests first run about a second so that the suspension comes to rest, then change the
 * controls and look at speed, position and the slip reported by the wheels' ground hits.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tests/engine/physics/fixture.h"
#include "tests/engine/physics/test_car.h"

#include "engine/assembly/engine.h"

using namespace engine;
using physics_test::PhysicsFixture;

TEST(WheelFrictionCurveTest, ShapeOfTheCurveAndTheGrip) {
    // In order: slip and value at the peak, slip and value where the curve levels off, and
    // stiffness, which scales the result. At slip 0.2 the value is 2 x 0.2 / 0.4 = 1; at 0.6, half
    // way between 1 and 0.5, it is 2 x 0.75 = 1.5.
    const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 2.0f};
    struct Case {
        float slip, value, grip;
    } cases[] = {
        {0.0f, 0.0f, 2.0f},   // static grip below the extremum
        {0.2f, 1.0f, 2.0f},
        {-0.2f, 1.0f, 2.0f},  // symmetric
        {0.4f, 2.0f, 2.0f},
        {0.6f, 1.5f, 1.5f},   // half way down (smoothstep midpoint)
        {0.8f, 1.0f, 1.0f},
        {5.0f, 1.0f, 1.0f},   // flat beyond the asymptote
    };
    for (const Case& k : cases) {
        EXPECT_NEAR(c.Evaluate(k.slip), k.value, 1e-5f) << k.slip;
        EXPECT_NEAR(c.Grip(k.slip), k.grip, 1e-5f) << k.slip;
    }
    // Here the falling part has no width, so interpolating over it would divide by zero; beyond it
    // the end value of 0.7 has to come out.
    const WheelFrictionCurve flat{0.4f, 1.0f, 0.4f, 0.7f, 1.0f};  // asymptote at the extremum
    EXPECT_NEAR(flat.Evaluate(0.5f), 0.7f, 1e-5f);
}

namespace {

// Indexes into Car::wheels, in the order in which BuildTestCar fills the array.
enum { FL, FR, RL, RR };

struct Car {
    Rigidbody* rb = nullptr;
    std::array<WheelCollider*, 4> wheels{};
    Transform* t() const { return rb->transform(); }
    float speed() const { return glm::length(rb->velocity()); }
    // Signed, so negative in reverse, while speed() also counts sideways and vertical motion.
    float forwardSpeed() const { return glm::dot(rb->velocity(), t()->forward()); }
    void Motor(float front, float back) {
        wheels[FL]->motorTorque = wheels[FR]->motorTorque = front;
        wheels[RL]->motorTorque = wheels[RR]->motorTorque = back;
    }
    void Brake(float front, float back) {
        wheels[FL]->brakeTorque = wheels[FR]->brakeTorque = front;
        wheels[RL]->brakeTorque = wheels[RR]->brakeTorque = back;
    }
    void Steer(float degrees) { wheels[FL]->steerAngle = wheels[FR]->steerAngle = degrees; }
    float MeanRearSlip() const {
        float sum = 0;
        for (int i : {RL, RR}) {
            WheelHit h;
            if (wheels[static_cast<size_t>(i)]->GetGroundHit(h)) sum += h.sidewaysSlip;
        }
        // A wheel in the air counts as zero but still divides: slips of 0.6 and none give 0.3.
        // Signs are kept, so opposite slips cancel.
        return sum / 2;
    }
};

Car MakeCar(Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
    Car car;
    car.rb = engine::testing::BuildTestCar(pos, rot, car.wheels.data());
    return car;
}

struct CarTest : PhysicsFixture {
    Car car;
    CarTest() {
        Ground();
        // Starts about 0.15 m above the height at which it comes to rest, so the tests begin with
        // a small drop.
        car = MakeCar(Vec3(0, 0.6f, 0));
    }
    // Runs and returns the largest value of f seen at any step.
    template <class F>
    float RunMax(float seconds, F f) {
        float best = -1e9f;
        // Adding 0.5 rounds to the nearest step count; plain truncation could lose a step when the
        // division lands just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds / Runtime::kFixedStep + 0.5f); ++i) {
            Steps(1);
            best = std::max(best, f());
        }
        return best;
    }
};

}  // namespace

TEST_F(CarTest, SettlesOnItsSuspensionWithoutBouncing) {
    Run(1.0f);
    const float y1 = car.t()->position().y;
    Run(2.0f);
    EXPECT_NEAR(car.t()->position().y, y1, 0.005f) << "at rest after a second";
    EXPECT_LT(car.speed(), 0.02f);
    for (WheelCollider* w : car.wheels) {
        EXPECT_TRUE(w->isGrounded());
        WheelHit h;
        ASSERT_TRUE(w->GetGroundHit(h));
        // The wheels stand symmetrically around the centre of mass, so each should carry 1200 x
        // 9.81 / 4 = 2943 N.
        EXPECT_NEAR(h.force, 1200 * 9.81f / 4, 400.0f) << "each wheel carries about a quarter";
        Vec3 p;
        Quat q;
        w->GetWorldPose(p, q);
        EXPECT_NEAR(p.y, 0.35f, 0.02f) << "the tyre sits on the ground";
    }
    // The body rests at about the target point of the travel: 0.35 radius + 0.1 extension.
    EXPECT_NEAR(car.t()->position().y, 0.45f, 0.05f);
}

TEST_F(CarTest, AcceleratesBrakesAndParks) {
    Run(1.0f);
    car.Motor(0, 600);
    Run(5.0f);
    const float v = car.forwardSpeed();
    // 1200 N m / 0.35 m = 3429 N, which on 1200 kg gives 2.86 m/s2 and some 14 m/s after 5 s; the
    // bounds leave room for losses.
    EXPECT_GT(v, 8.0f) << "about 2.9 m/s2 from 2 x 600 N m on 0.35 m wheels";
    EXPECT_LT(v, 16.0f);
    EXPECT_NEAR(car.t()->position().x, 0.0f, 0.3f) << "drives straight";
    EXPECT_GT(car.t()->position().z, 15.0f);
    WheelHit h;
    ASSERT_TRUE(car.wheels[RL]->GetGroundHit(h));
    EXPECT_LE(h.forwardSlip, 0.05f) << "driving slip is not positive";
    EXPECT_GT(h.forwardSlip, -0.2f) << "and it grips without spinning up";

    car.Motor(0, 0);
    car.Brake(3000, 3000);
    const float z0 = car.t()->position().z;
    // The peak is taken over the first half second, because the slip is gone again once the car
    // stands. A wheel off the ground counts as zero.
    const float lockedSlip = RunMax(0.5f, [&] {
        WheelHit hit;
        return car.wheels[FL]->GetGroundHit(hit) ? hit.forwardSlip : 0.0f;
    });
    EXPECT_GT(lockedSlip, 0.3f) << "a hard brake locks and slides the tyre (braking slip is positive)";
    Run(3.5f);
    EXPECT_LT(car.speed(), 0.05f);
    EXPECT_LT(car.t()->position().z - z0, 25.0f);
    // Parked with the brakes on: it stays where it stopped.
    const Vec3 parked = car.t()->position();
    Run(5.0f);
    EXPECT_LT(glm::length(car.t()->position() - parked), 0.01f);
}

TEST_F(CarTest, MotorAndBrakeActTogether) {
    Run(1.0f);
    car.Motor(0, 800);
    car.Brake(0, 3000);
    Run(3.0f);
    EXPECT_LT(car.speed(), 0.05f) << "the brake holds against the motor";
    car.Brake(0, 0);
    // The motor torque is not set again: the 800 N m from before must still be there when the
    // brake lets go.
    Run(1.0f);
    EXPECT_GT(car.speed(), 1.0f) << "torque persists until rewritten";
}

TEST_F(CarTest, SteeringTurnsTheCarRight) {
    Run(1.0f);
    car.Motor(0, 600);
    Run(3.0f);
    car.Motor(0, 150);
    car.Steer(20);
    Run(2.0f);
    const Vec3 fwd = car.t()->forward();
    EXPECT_GT(fwd.x, 0.3f) << "a positive steer angle turns right (+x)";
    EXPECT_GT(car.t()->position().x, 2.0f);
    EXPECT_NEAR(car.t()->up().y, 1.0f, 0.05f) << "stays on its wheels";
    Vec3 p;
    Quat q;
    car.wheels[FL]->GetWorldPose(p, q);
    // q turns the wheel's axle with the steering. At 20 degrees to the right the axle points
    // backwards by sin 20 = 0.34, hence a dot product below -0.25.
    EXPECT_LT(glm::dot(q * Vec3(1, 0, 0), car.t()->forward()), -0.25f) << "the pose shows the steer";
}

TEST_F(CarTest, HandBrakeTurnSlidesSideways) {
    Run(1.0f);
    car.Motor(0, 700);
    // Drives up to 60 km/h, about 16.7 m/s. The cap of 600 steps ends the loop for a car that
    // never gets there, and the assertion below then reports it.
    for (int i = 0; i < 600 && car.forwardSpeed() < 60 / 3.6f; ++i) Steps(1);
    ASSERT_GT(car.forwardSpeed(), 14.0f);
    car.Motor(0, 0);
    for (int i : {RL, RR}) {
        WheelFrictionCurve f = car.wheels[static_cast<size_t>(i)]->sidewaysFriction;
        f.stiffness = 0.5f;
        car.wheels[static_cast<size_t>(i)]->sidewaysFriction = f;
    }
    // Only the back wheels are braked, after their sideways grip was cut, so the tail slides while
    // the front still steers.
    car.Brake(0, 5000);
    car.Steer(15);
    const float slip = RunMax(2.0f, [&] { return std::abs(car.MeanRearSlip()); });
    EXPECT_GT(slip, 0.4f);
}

TEST_F(CarTest, WheelsAreNotHitByQueriesAndIgnoreTheirOwnBodyAndTriggers) {
    // Large enough to enclose the whole car, so the wheels have to look through it to find the
    // ground.
    auto* zone = StaticBox("Zone", Vec3(0, 0.5f, 0), Vec3(6, 3, 8));
    zone->GetComponent<Collider>()->SetTrigger(true);
    Run(1.0f);
    for (WheelCollider* w : car.wheels) EXPECT_TRUE(w->isGrounded()) << "a trigger is not ground";
    Vec3 p;
    Quat q;
    car.wheels[FL]->GetWorldPose(p, q);
    RaycastHit hit;
    // The ray ends 0.1 m short of the wheel's centre and ignores the zone around it, so only the
    // wheel itself could be hit.
    ASSERT_TRUE(Physics::Raycast(p + Vec3(-3, 0, 0), Vec3(1, 0, 0), hit, 2.9f, kAllLayers,
                                 QueryTriggerInteraction::Ignore) == false)
        << "nothing at the tyre for a game ray";
    WheelHit wh;
    ASSERT_TRUE(car.wheels[FL]->GetGroundHit(wh));
    EXPECT_EQ(wh.collider->gameObject()->name(), "Ground");
}

TEST_F(CarTest, DisabledWheelAndKinematicBodyAreNotGrounded) {
    Run(1.0f);
    car.wheels[FL]->SetEnabled(false);
    // Asked before another step runs: disabling must clear the ground contact at once, and it must
    // stay cleared afterwards.
    EXPECT_FALSE(car.wheels[FL]->isGrounded());
    Run(1.0f);
    EXPECT_FALSE(car.wheels[FL]->isGrounded());
    EXPECT_TRUE(car.wheels[FR]->isGrounded());
    car.wheels[FL]->SetEnabled(true);
    // All four wheels are enabled again here, so the body being kinematic is what leaves them
    // ungrounded.
    car.rb->SetKinematic(true);
    Run(0.1f);
    for (WheelCollider* w : car.wheels) EXPECT_FALSE(w->isGrounded());
}

// The game's own tuning: stiff tyres (2) and 5000 N m on each back wheel. A burnout, not a spin-out,
// and the spin stops being stored once the throttle is off.
TEST_F(CarTest, StrongMotorGivesAStraightBurnout) {
    for (WheelCollider* w : car.wheels) {
        w->suspensionSpring = JointSpring{22500, 2250, 0.38f};
        w->suspensionDistance = 0.15f;
        w->forwardFriction.stiffness = 2;
        w->sidewaysFriction.stiffness = 2;
    }
    Run(1.0f);
    // 5000 N m on a 0.35 m wheel is about 14,300 N at the rim, several times the 2943 N that the
    // wheel carries at rest, so the tyres cannot hold it.
    car.Motor(0, 5000);
    Run(3.0f);
    EXPECT_GT(car.forwardSpeed(), 10.0f);
    // 0.99 allows a heading error of about 8 degrees.
    EXPECT_GT(car.t()->forward().z, 0.99f) << "still pointing ahead";
    EXPECT_NEAR(car.t()->position().x, 0.0f, 0.3f);
    WheelHit h;
    ASSERT_TRUE(car.wheels[RL]->GetGroundHit(h));
    EXPECT_LT(h.forwardSlip, -0.5f) << "the back tyres are spinning";
    car.Motor(0, 0);
    Run(0.2f);
    ASSERT_TRUE(car.wheels[RL]->GetGroundHit(h));
    EXPECT_GT(h.forwardSlip, -0.1f) << "and roll again at once";
}

TEST(ParkedOnASlopeTest, BrakesHoldOnTenDegrees) {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    auto* ground = GameObject::Create("Slope");
    ground->transform()->SetRotation(math::Euler(-10, 0, 0));  // rises along +z
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(100, 1, 100));
    // Tilted like the slope, so that the four wheels meet it together.
    Car car = MakeCar(Vec3(0, 0.7f, 0), math::Euler(-10, 0, 0));
    car.Brake(3000, 3000);
    rt.Advance(2.0f, Runtime::kFixedStep);
    const Vec3 p = car.t()->position();
    // The first two seconds let the suspension settle; only creep during these five is measured.
    rt.Advance(5.0f, Runtime::kFixedStep);
    EXPECT_LT(glm::length(car.t()->position() - p), 0.05f);
}
