// Road traffic on the city's lanes with the content car family, headless on the manual clock.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Scripts/Vehicle/CarController.h"
#include "city/city_layout.h"
#include "engine/assembly/engine.h"
#include "engine/physics/physics.h"
#include "engine/traffic/traffic.h"
#include "game_fixture.h"
#include "player/Courier.h"
#include "vehicles/Traffic.h"
#include "vehicles/Vehicles.h"

using engine::GameObject;
using engine::TrafficSystem;
using engine::Vec3;

namespace {

// Lays a ground box, a courier and a running TrafficSystem over the default city, then checks how
// the cars share the road with each other and with him. The constructor starts the traffic; the
// tests step the runtime and read the cars back by their slot in cars(). The last test leaves this
// fixture aside and builds its own engines to spawn from the shared templates.
struct Traffic : GameFixture {
    engine::PhysicsWorld& world = eng.physics();
    TrafficSystem* traffic = nullptr;
    engine::Transform* courier = nullptr;

    Traffic() {
        engine::Physics::ResetLayers();
        content::RegisterGameLayers();
        const city::CityLayout& city = city::DefaultCity();
        auto* g = GameObject::Create("Ground");
        g->SetLayer(content::kGroundLayer);
        // The box is 1 m thick, so a centre half a metre down puts its top exactly at
        // groundHeight.
        g->transform()->SetPosition(Vec3(0, city.groundHeight - 0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->SetSize(Vec3(city.groundHalfExtent * 2, 1, city.groundHalfExtent * 2));
        auto* player = GameObject::Create("Courier");
        player->SetLayer(content::kPlayerLayer);
        courier = player->transform();
        courier->SetPosition(city.junctions[city.junctions.size() / 2].position + Vec3(7, 0, 7));
        traffic = GameObject::Create("TrafficSystem")->AddComponent<TrafficSystem>();
        // Network, settings and templates are all in place before Initialize is started below.
        traffic->network = content::TrafficNetworkOf(city);
        traffic->settings = content::DefaultTrafficSettings();
        traffic->carTemplates = content::TrafficCarTemplates();
        Frames(1);
        // Initialize is a coroutine, so it needs frames to run; the tests count on cars being out
        // after the two that follow.
        traffic->StartCoroutine(traffic->Initialize(courier));
        Frames(2);
    }

    // The footprint of a car as a rectangle on the ground: centre, axes and half sizes.
    struct Box {
        Vec3 c, x, z;
        float hx, hz;
    };
    static Box Footprint(const engine::BoxCollider* body) {
        engine::Transform* t = body->transform();
        Vec3 x = t->right(), z = t->forward();
        // Dropping the height and normalising again keeps the axes unit length on the ground even
        // when the car is tilted.
        x.y = z.y = 0;
        return {t->position(), glm::normalize(x), glm::normalize(z), body->size().x * 0.5f, body->size().z * 0.5f};
    }
    // Separating axis test: the rectangles are apart if, along any of their four edge directions,
    // the centres lie further apart than both half extents added. Two parallel cars with hx 1 are
    // apart side by side at 2.1 m and overlap at 1.9 m. Exact touching counts as overlap.
    static bool Overlap(const Box& a, const Box& b) {
        const Vec3 d = b.c - a.c;
        for (const Vec3& axis : {a.x, a.z, b.x, b.z}) {
            const float ra = a.hx * std::abs(glm::dot(a.x, axis)) + a.hz * std::abs(glm::dot(a.z, axis));
            const float rb = b.hx * std::abs(glm::dot(b.x, axis)) + b.hz * std::abs(glm::dot(b.z, axis));
            if (std::abs(glm::dot(d, axis)) > ra + rb) return false;
        }
        return true;
    }
};

TEST_F(Traffic, TenMinutesAroundTheCourier) {
    const engine::TrafficSettings& s = traffic->settings;
    // Integer arithmetic rounds down: a maxCars of 30 would ask for 22.
    EXPECT_GE(traffic->activeCarCount(), s.maxCars * 3 / 4) << "the streets fill at start-up";
    EXPECT_TRUE(traffic->IsInitialised());
    // The per-car arrays are indexed by slot and sized once, so cars() must not grow during the
    // run.
    std::vector<float> stillFor(traffic->cars().size(), 0.0f);
    std::vector<Vec3> last(traffic->cars().size(), Vec3(0));
    float longestStill = 0;
    int overlaps = 0, sharedJunctions = 0, farCars = 0, turns = 0;
    const Vec3 home = courier->position();
    const float dt = 1.0f / 20.0f;
    const int frames = static_cast<int>(600 / dt);
    std::vector<bool> wasTurning(traffic->cars().size(), false);
    std::vector<std::pair<GameObject*, engine::BoxCollider*>> bodies;
    // Remembers each car's body collider, so the deep search by name runs once per car object and
    // not on each of the 12000 steps.
    auto bodyOf = [&](GameObject* car) {
        for (auto& [go, box] : bodies)
            if (go == car) return box;
        auto* box = car->transform()->FindDeep("BodyCollider")->gameObject()->GetComponent<engine::BoxCollider>();
        bodies.emplace_back(car, box);
        return box;
    };
    for (int f = 0; f < frames; ++f) {
        // The courier strolls a square of one block, so cars come and go around him.
        const float t = static_cast<float>(f) * dt;
        // At 0.02 rad/s on a 40 m radius he moves 0.8 m/s, and 600 s make 12 rad, a little under
        // two laps.
        const float a = t * 0.02f;
        courier->SetPosition(home + Vec3(std::cos(a) * 40, 0, std::sin(a) * 40));
        rt.Step(dt);
        const auto& cars = traffic->cars();
        std::vector<Box> boxes;
        std::vector<int> junctions;
        for (size_t i = 0; i < cars.size(); ++i) {
            const TrafficSystem::Car& c = cars[i];
            if (!c.active) {
                // An empty slot starts from zero again, so the next car in it does not inherit
                // standing time.
                stillFor[i] = 0;
                continue;
            }
            GameObject* go = c.object.get();
            ASSERT_NE(go, nullptr);
            const Vec3 p = go->transform()->position();
            // Distance is taken on the ground plane, with 1 m of slack past the despawn radius.
            if (glm::length(Vec3(p.x - courier->position().x, 0, p.z - courier->position().z)) > s.despawnRadius + 1)
                ++farCars;
            // Less than 0.1 mm in a step counts as standing. Any real movement clears the timer,
            // so longestStill is the longest unbroken wait.
            stillFor[i] = glm::length(p - last[i]) < 1e-4f ? stillFor[i] + dt : 0;
            last[i] = p;
            longestStill = std::max(longestStill, stillFor[i]);
            boxes.push_back(Footprint(bodyOf(go)));
            if (c.turning) {
                // The list is rebuilt each frame, so this counts cars turning in one junction at
                // the same moment; three together add two.
                if (std::find(junctions.begin(), junctions.end(), c.junction) != junctions.end()) ++sharedJunctions;
                junctions.push_back(c.junction);
                // Counts only the step on which a turn begins, so a turn lasting many frames adds
                // one.
                if (!wasTurning[i]) ++turns;
            }
            wasTurning[i] = c.turning;
        }
        // Each pair is tested once per frame, and an overlap that lasts adds one for every frame.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) overlaps += Overlap(boxes[i], boxes[j]) ? 1 : 0;
    }
    EXPECT_EQ(overlaps, 0) << "no two traffic cars overlap";
    EXPECT_EQ(sharedJunctions, 0) << "one car at a time through a junction";
    EXPECT_EQ(farCars, 0) << "none left beyond the despawn radius";
    EXPECT_LT(longestStill, 60.0f) << "every car moves or waits its turn; none is stuck";
    EXPECT_GT(turns, 50) << "cars turn through the junctions";
    EXPECT_GE(traffic->activeCarCount(), s.maxCars / 2);
}

TEST_F(Traffic, ACarTakenOutOfControlBecomesAnOrdinaryPhysicalCar) {
    Seconds(2.0f);
    int index = -1;
    // Keeps the last match. Asking for more than 1 m/s means the car is released while rolling.
    for (size_t i = 0; i < traffic->cars().size(); ++i)
        if (traffic->cars()[i].active && traffic->cars()[i].speed > 1.0f) index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    GameObject* car = traffic->cars()[static_cast<size_t>(index)].object.get();
    EXPECT_EQ(traffic->GetTrafficIndex(car), index);
    EXPECT_EQ(traffic->GetTrafficIndex(courier->gameObject()), -1);
    auto* rb = car->GetComponent<engine::Rigidbody>();
    EXPECT_TRUE(rb->isKinematic()) << "kinematic while in traffic";
    // Collected before the release so that the same wheels can be checked on both sides of it.
    std::vector<engine::WheelCollider*> wheels;
    car->GetComponentsInChildren<engine::WheelCollider>(wheels, true);
    for (auto* w : wheels) EXPECT_FALSE(w->enabled()) << "wheel colliders off in traffic";

    // From here the car is followed by pointer, since the index no longer stands for it.
    traffic->RemoveFromTrafficControl(index);
    EXPECT_EQ(traffic->GetTrafficIndex(car), -1);
    EXPECT_FALSE(rb->isKinematic());
    for (auto* w : wheels) EXPECT_TRUE(w->enabled());
    // It rolls on under its own physics, held by the parked brake, and settles on its wheels.
    Seconds(4.0f);
    EXPECT_LT(glm::length(rb->velocity()), 0.5f);
    // An up.y above 0.95 allows a tilt of about 18 degrees at most.
    EXPECT_GT(car->transform()->up().y, 0.95f);
    for (const TrafficSystem::Car& c : traffic->cars()) EXPECT_NE(c.object.get(), car) << "never taken back";
}

TEST_F(Traffic, CarsStopForTheCourierInTheirPath) {
    Seconds(1.0f);
    int index = -1;
    // A turning car is passed over because its forward axis would not point along the way it is
    // about to drive.
    for (size_t i = 0; i < traffic->cars().size(); ++i)
        if (traffic->cars()[i].active && !traffic->cars()[i].turning && traffic->cars()[i].speed > 4.0f)
            index = static_cast<int>(i);
    ASSERT_GE(index, 0);
    GameObject* car = traffic->cars()[static_cast<size_t>(index)].object.get();
    // The courier steps into the road 12 m ahead of it.
    auto* body = GameObject::Create("CourierBody", courier);
    // The fixture's courier has no collider, so this child gives him a body. A capsule 1.8 m high
    // centred at 0.9 m stands with its base at his origin.
    body->SetLayer(content::kPlayerLayer);
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    capsule->SetCenter(Vec3(0, 0.9f, 0));
    courier->SetPosition(car->transform()->position() + car->transform()->forward() * 12.0f);
    Seconds(4.0f);
    const TrafficSystem::Car& c = traffic->cars()[static_cast<size_t>(index)];
    // The slot must still hold a live car, or the speed and queue checks would say nothing about
    // it.
    ASSERT_TRUE(c.active);
    EXPECT_LT(c.speed, 0.1f);
    EXPECT_TRUE(c.queued);
    // Measured between the two origins, not from the car's bumper.
    EXPECT_GT(glm::length(car->transform()->position() - courier->position()), 3.0f) << "stopped short of him";
    // He steps back onto the pavement: it drives on.
    courier->SetPosition(courier->position() + car->transform()->right() * 8.0f);
    Seconds(3.0f);
    EXPECT_GT(traffic->cars()[static_cast<size_t>(index)].speed, 2.0f);
}

}  // namespace

namespace {

// The family is built once per run; each engine that comes after the first spawns from it too.
TEST(TrafficFamily, ServesOneEngineAfterAnother) {
    for (int run = 0; run < 2; ++run) {
        // Declared inside the loop, so the first engine is destroyed before the second is built,
        // while the templates carry over.
        engine::Engine eng = engine::Engine::ForTest();
        content::RegisterGameLayers();
        for (const engine::Template* t : content::TrafficCarTemplates()) {
            GameObject* car = t->Instantiate(nullptr);
            ASSERT_NE(car, nullptr) << run;
            EXPECT_NE(car->GetComponent<CarController>(), nullptr) << t->name();
            // An instance takes the template's name unchanged, with no suffix added.
            EXPECT_EQ(car->name(), t->name());
        }
        // Runs one frame with the whole family spawned before the engine goes away.
        eng.Step(1.0f / 60);
    }
}

}  // namespace
