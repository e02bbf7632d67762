// Physics costs: a populated city step, and our wheel step beside Bullet's raycast vehicle.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "tests/engine/physics/test_car.h"

using namespace engine;

#include "bench/support/alloc_counter.h"

namespace {

// Both wheel benchmarks and the city advance by this one step length, so their figures cover the
// same simulated time.
constexpr float kDt = Runtime::kFixedStep;

// Streets on a 60 m grid with 40 m blocks; the blocks are 12-triangle boxes, the ground a tiled plane.
void CityMesh(GameObject* go, int blocks, int& triangles) {
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    const float pitch = 60, half = pitch * blocks * 0.5f;
    const int tiles = blocks * 4;
    const float tile = pitch * blocks / static_cast<float>(tiles);
    for (int z = 0; z <= tiles; ++z)
        for (int x = 0; x <= tiles; ++x) v.push_back(Vec3(-half + x * tile, 0, -half + z * tile));
    for (int z = 0; z < tiles; ++z)
        for (int x = 0; x < tiles; ++x) {
            // Each row holds tiles + 1 vertices, one more than its tiles. With 48 tiles, x = 0, z
            // = 1 gives a = 49, b = 50, c = 98, d = 99; both triangles are wound so that their
            // right-hand normal points up.
            const uint32_t a = static_cast<uint32_t>(z * (tiles + 1) + x), b = a + 1,
                           c = a + static_cast<uint32_t>(tiles + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    for (int bz = 0; bz < blocks; ++bz)
        for (int bx = 0; bx < blocks; ++bx) {
            const Vec3 c(-half + (bx + 0.5f) * pitch, 0, -half + (bz + 0.5f) * pitch);
            // Heights repeat in five sizes from 10 to 34 m, the same on every run: bx = 1, bz = 0
            // gives 7 % 5 = 2, so 22 m.
            const float h = 10.0f + static_cast<float>((bx * 7 + bz * 3) % 5) * 6.0f;
            const Vec3 mn = c - Vec3(20, 0, 20), mx = c + Vec3(20, h, 20);
            const uint32_t base = static_cast<uint32_t>(v.size());
            // The bits of i pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. The face table
            // relies on this order to keep its triangles wound outwards.
            for (int i = 0; i < 8; ++i)
                v.push_back(Vec3(i & 1 ? mx.x : mn.x, i & 2 ? mx.y : mn.y, i & 4 ? mx.z : mn.z));
            const uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                           {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
            for (auto& f : faces) idx.insert(idx.end(), {base + f[0], base + f[1], base + f[2]});
        }
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh(v, idx);
    triangles = static_cast<int>(idx.size() / 3);
}

// Plain pointers into a built car, not owned here. The benchmarks steer wheels 0 and 1 and drive
// wheels 2 and 3.
struct Car {
    Rigidbody* rb;
    WheelCollider* wheels[4];
};

Car MakeCar(Vec3 pos, float yaw) {
    Car car{};
    car.rb = engine::testing::BuildTestCar(pos, math::Euler(0, yaw, 0), car.wheels);
    car.rb->SetContinuousCollision(true);
    return car;
}

// Members are built in the order declared: the engine comes first because rt and world refer into
// it, and it is destroyed after the members below. lanes runs parallel to cars, homes to walkers.
struct City {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    PhysicsWorld& world = eng.physics();
    std::vector<Car> cars;
    std::vector<Rigidbody*> walkers;
    std::vector<float> lanes, homes;
    float half = 0;
    int triangles = 0;
    float t = 0;

    City() {
        auto* city = GameObject::Create("City");
        CityMesh(city, 12, triangles);
        // Repeats the pitch and block count given to CityMesh; a change to either must be made in
        // both places, or cars and walkers miss the streets.
        half = 60 * 12 * 0.5f;
        // Cars on the streets (x = multiples of 60 from the edge), pedestrians on the pavements.
        for (int i = 0; i < 20; ++i) {
            // Two groups of ten share ten streets, 3 m either side of the centre line. Car 0
            // starts at x = -360 + 60 + 3 = -297 and car 10 at -303.
            const float x = -half + 60.0f * static_cast<float>(1 + i % 10) + (i < 10 ? 3.0f : -3.0f);
            const float z = -half + 40.0f + 50.0f * static_cast<float>(i / 10);
            cars.push_back(MakeCar(Vec3(x, 0.6f, z), 0));
            lanes.push_back(x);
        }
        for (int i = 0; i < 60; ++i) {
            auto* go = GameObject::Create("Pedestrian");
            go->SetLayer(3);
            const float x = -half + 60.0f * static_cast<float>(1 + i % 10) + 8.0f;
            const float z = -half + 30.0f + 25.0f * static_cast<float>(i / 10);
            homes.push_back(z);
            go->transform()->SetPosition(Vec3(x, 1.0f, z));
            auto* rb = go->AddComponent<Rigidbody>();
            rb->SetMass(70);
            // Steering sets only the linear velocity, so nothing else here would keep a capsule
            // upright after a bump.
            rb->SetFreezeRotation(true);
            auto* c = go->AddComponent<CapsuleCollider>();
            c->SetRadius(0.3f);
            c->SetHeight(1.8f);
            walkers.push_back(rb);
        }
        // Lets the cars drop onto their wheels and gather speed, so that settling stays out of the
        // measurement.
        for (int i = 0; i < 100; ++i) Step();
    }
    // Drivers and walkers as the game would steer them each step.
    void Step() {
        t += kDt;
        for (size_t i = 0; i < cars.size(); ++i) {
            Car& c = cars[i];
            const float v = glm::dot(c.rb->velocity(), c.rb->transform()->forward());
            // Drives only below 12 m/s of forward speed; above it the car rolls, which holds the
            // speed near that figure.
            const float torque = v < 12 ? 400.0f : 0.0f;
            c.wheels[2]->motorTorque = c.wheels[3]->motorTorque = torque;
            // Keep to the lane; at the end of the street start again from its beginning.
            Transform* tr = c.rb->transform();
            const float err = tr->position().x - lanes[i];
            // The heading term damps the lane correction: 0.5 m off and pointing straight gives
            // -2, but with forward.x already at -0.05 the terms cancel and the wheels straighten.
            const float steer = std::clamp(-4.0f * err - 40.0f * tr->forward().x, -20.0f, 20.0f);
            c.wheels[0]->steerAngle = c.wheels[1]->steerAngle = steer;
            if (tr->position().z > half - 30) tr->SetPosition(Vec3(lanes[i], 0.6f, -half + 40));
        }
        for (size_t i = 0; i < walkers.size(); ++i) {
            const float dz = walkers[i]->transform()->position().z - homes[i];
            // The sign flips about every 7.9 s (pi / 0.4), and adding i shifts the phase so the
            // walkers do not all turn together.
            const float dir = std::sin(t * 0.4f + static_cast<float>(i)) > 0 ? 1.0f : -1.0f;
            const Vec3 v = walkers[i]->velocity();
            // Sideways, a walker 2 m off its line returns at 1 m/s. Beyond 8 m from home along z
            // it walks back whatever dir says. The vertical speed is passed through so that
            // falling and ground contact still work.
            walkers[i]->SetVelocity(Vec3(-0.5f * (walkers[i]->transform()->position().x - (lanes[i % 10] + 5)), v.y,
                                         std::abs(dz) > 8 ? -std::copysign(1.3f, dz) : 1.3f * dir));
        }
        world.PhysicsStep(kDt);
    }
};

void BM_PopulatedCityStep(benchmark::State& state) {
    // The library may call this function several times while choosing an iteration count; each
    // call builds and settles its own city outside the timed loop.
    City city;
    // Read after the city is built, so its construction does not count towards the steps.
    const long before = AllocCount();
    long steps = 0;
    for (auto _ : state) {
        city.Step();
        ++steps;
    }
    state.counters["allocs_per_step"] = static_cast<double>(AllocCount() - before) / static_cast<double>(steps);
    state.counters["triangles"] = city.triangles;
    state.counters["objects"] = city.world.collisionObjectCount();
    // Sanity: cars on their wheels and moving, pedestrians standing on the ground.
    float speed = 0, height = 0;
    for (const Car& c : city.cars) speed += glm::length(c.rb->velocity()) / static_cast<float>(city.cars.size());
    for (Rigidbody* w : city.walkers) height += w->transform()->position().y / static_cast<float>(city.walkers.size());
    state.counters["car_speed"] = speed;
    state.counters["walker_y"] = height;
}
BENCHMARK(BM_PopulatedCityStep)->Unit(benchmark::kMicrosecond);

// Game-side calls between steps: a walking mover, a ground ray and the interaction box scan.
void BM_CityQueries(benchmark::State& state) {
    City city;
    auto* player = GameObject::Create("Player");
    player->transform()->SetPosition(Vec3(-city.half + 60 + 8, 0.1f, -city.half + 100));
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetCenter(Vec3(0, 1, 0));
    for (int i = 0; i < 10; ++i) city.Step();
    std::array<Collider*, 3> buffer{};
    float sign = 1;
    const long before = AllocCount();
    long n = 0;
    for (auto _ : state) {
        // Taken before the move, so both queries look from where the player stood at the start of
        // the iteration. The world is not stepped in this loop; only the player moves.
        const Vec3 p = player->transform()->position();
        // Paces the player 20 m either way from the start; at 0.03 m a call, an unobstructed walk
        // reaches the first turn after about 667 calls.
        if (std::abs(p.z - (-city.half + 100)) > 20) sign = -sign;
        cc->Move(Vec3(0, -0.04f, 0.03f * sign));
        RaycastHit hit;
        benchmark::DoNotOptimize(Physics::Raycast(p + Vec3(0, 1, 0), Vec3(0, -1, 0), hit, 100.0f));
        benchmark::DoNotOptimize(Physics::OverlapBox(p + Vec3(0, 1, 0), Vec3(0.5f), buffer));
        ++n;
    }
    // One call here means a whole iteration: the move, the ray and the box scan together.
    state.counters["allocs_per_call"] = static_cast<double>(AllocCount() - before) / static_cast<double>(n);
}
BENCHMARK(BM_CityQueries)->Unit(benchmark::kMicrosecond);

// One car's four wheels on a ground box, in each system; velocities are put back each time
// so every iteration sees the same state.
void BM_OurWheelStep(benchmark::State& state) {
    Engine eng = Engine::ForTest();
    PhysicsWorld& world = eng.physics();
    auto* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->SetSize(Vec3(200, 1, 200));
    Car car = MakeCar(Vec3(0, 0.6f, 0), 0);
    // Full steps settle the car on its suspension before torque, steering and speed are applied;
    // the timed loop then runs the wheel step alone.
    for (int i = 0; i < 100; ++i) world.PhysicsStep(kDt);
    car.wheels[2]->motorTorque = car.wheels[3]->motorTorque = 300;
    car.wheels[0]->steerAngle = car.wheels[1]->steerAngle = 5;
    car.rb->SetVelocity(Vec3(0, 0, 10));
    const Vec3 v = car.rb->velocity(), w = car.rb->angularVelocity();
    for (auto _ : state) {
        world.StepWheels(kDt);
        car.rb->SetVelocity(v);
        car.rb->SetAngularVelocity(w);
    }
}
BENCHMARK(BM_OurWheelStep)->Unit(benchmark::kNanosecond);

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet takes half extents, so this matches the 200 x 1 x 200 box of the other benchmark,
    // with its top at y = 0.
    btBoxShape groundShape(btVector3(100, 0.5f, 100));
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape));
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addRigidBody(&ground);
    btBoxShape chassisShape(btVector3(0.9f, 0.3f, 2.1f));
    btCompoundShape compound;
    // Raising the box 0.4 m within the compound puts the centre of mass, which is the compound's
    // origin, below the middle of the chassis.
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)), &chassisShape);
    btVector3 inertia;
    compound.calculateLocalInertia(1200, inertia);
    btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(1200, nullptr, &compound, inertia));
    chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)));
    // A body at rest would otherwise fall asleep while the car settles.
    chassis.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet multiplies the suspension force by the chassis mass, so spring and damper rates are
    // divided by it first: 35000 / 1200 is about 29.2.
    tuning.m_suspensionStiffness = 35000.0f / 1200.0f;
    tuning.m_suspensionDamping = 4500.0f / 1200.0f;
    tuning.m_suspensionCompression = 4500.0f / 1200.0f;
    tuning.m_maxSuspensionForce = 50000;
    btDefaultVehicleRaycaster raycaster(&world);
    btRaycastVehicle vehicle(tuning, &chassis, &raycaster);
    vehicle.setCoordinateSystem(0, 1, 2);
    world.addAction(&vehicle);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const btVector3 at[4] = {btVector3(-0.8f, 0.1f, 1.3f), btVector3(0.8f, 0.1f, 1.3f), btVector3(-0.8f, 0.1f, -1.3f),
                             btVector3(0.8f, 0.1f, -1.3f)};
    for (int i = 0; i < 4; ++i) vehicle.addWheel(at[i], down, axle, 0.2f, 0.35f, tuning, i < 2);
    // Zero substeps makes Bullet take one step of exactly kDt, with no time carried over or
    // interpolated.
    for (int i = 0; i < 100; ++i) world.stepSimulation(kDt, 0, kDt);
    // Bullet wants a force at the tyre, not a torque: 300 / 0.35 is about 857 N on each rear
    // wheel, and steering below is in radians.
    vehicle.applyEngineForce(300 / 0.35f, 2);
    vehicle.applyEngineForce(300 / 0.35f, 3);
    vehicle.setSteeringValue(5 * math::kDeg2Rad, 0);
    vehicle.setSteeringValue(5 * math::kDeg2Rad, 1);
    chassis.setLinearVelocity(btVector3(0, 0, 10));
    const btVector3 v = chassis.getLinearVelocity(), w = chassis.getAngularVelocity();
    for (auto _ : state) {
        vehicle.updateVehicle(kDt);
        chassis.setLinearVelocity(v);
        chassis.setAngularVelocity(w);
    }
    // The vehicle and bodies are declared after the world and so destroyed before it; removing
    // them first leaves it no dangling pointers.
    world.removeAction(&vehicle);
    world.removeRigidBody(&chassis);
    world.removeRigidBody(&ground);
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
