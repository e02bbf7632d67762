#pragma once
// Road traffic: cars that drive the city's lanes and turn through its junctions on connecting
// curves, spawned out of sight around the player and taken back far away. A car in traffic moves
// kinematically along its path with its wheel colliders off; it keeps its distance to the car
// ahead, stops for what stands in its path, and enters a junction only while it holds the
// junction's reservation, so no two cars cross it at once. The game asks three things of it: the
// traffic index of an object, to give up one car, and whether it has initialised. Distances along a
// lane are those of a car's middle; a car waits with its nose short of the junction.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/physics/physics.h"

namespace engine {

class Template;

struct TrafficLane {
    std::vector<Vec3> points;  // centre line in driving order
    int fromJunction = -1, toJunction = -1;
};

struct TrafficJunction {
    Vec3 position{0};
    std::vector<int> incomingLanes, outgoingLanes;
};

struct TrafficNetwork {
    std::vector<TrafficLane> lanes;
    std::vector<TrafficJunction> junctions;
};

struct TrafficSettings {
    int maxCars = 20;
    float spawnRadius = 120;      // cars appear within this distance of the player ...
    float minSpawnDistance = 45;  // ... but not nearer than this (out of sight)
    float despawnRadius = 160;    // and are taken back beyond this
    float cruiseSpeed = 9;        // m/s
    float acceleration = 3;       // m/s²
    float braking = 8;            // m/s²
    float minGap = 3;             // bumper to bumper when queued, metres
    float timeHeadway = 1.2f;     // seconds of gap kept per m/s of speed
    float carLength = 4.8f;       // for spacing: the longest car of the family
    float carHalfWidth = 1.0f;
    float lookAhead = 7;          // how far ahead a car checks its path for people
    float turnSpeed = 5;          // m/s through junctions
    LayerMask obstacleLayers = 0; // the player and pedestrians
    uint32_t seed = 1;
};

class TrafficSystem : public Component, public Singleton<TrafficSystem> {
public:
    TrafficNetwork network;
    TrafficSettings settings;
    // The car family; traffic picks one at random for each spawn.
    std::vector<const Template*> carTemplates;

    // Takes the player's transform and fills the streets around it.
    Routine Initialize(Transform* player);
    bool IsInitialised() const { return initialised_; }
    // The traffic index of a scene object (the root of one of its cars), or -1.
    int GetTrafficIndex(const GameObject* go) const;
    // Gives up one car: from now on it is an ordinary physical car, never taken back.
    void RemoveFromTrafficControl(int index);

    struct Car {
        Ref<GameObject> object;
        Ref<Rigidbody> body;
        bool active = false;
        int lane = -1;          // lane driven, or the lane being left while turning
        float s = 0;            // distance along the lane, or along the turn
        float speed = 0;
        bool turning = false;
        int nextLane = -1;      // the lane after the coming junction
        int junction = -1;      // junction reserved, -1 when none
        Vec3 turnA{0}, turnB{0}, turnC{0};  // the connecting curve (quadratic)
        float turnLength = 0;
        bool queued = false;    // held by a car ahead, a person, or a junction
        int template_ = 0;
        float centreOffset = 0;  // from the object's origin forward to the middle of its body
    };
    const std::vector<Car>& cars() const { return cars_; }
    int activeCarCount() const;
    Transform* player() const { return player_.get(); }

    // One traffic update (the physics-step hook calls it).
    void Step(float dt);

    void Awake() override { ClaimInstance(); }
    void FixedUpdate() override;

private:
    struct LaneInfo {
        std::vector<float> cumulative;  // distance at each point
        float length = 0;
    };
    void BuildLaneInfo();
    Vec3 LanePoint(int lane, float s, Vec3* direction) const;
    Vec3 TurnPoint(const Car& c, float s, Vec3* direction) const;
    // Puts the car's object at its place on its path; a teleport moves a kinematic body without
    // giving it the speed of the jump.
    void Place(Car& c, bool teleport = false);
    bool TrySpawn(Car& c, const Vec3& around);
    int PickNextLane(int junction, int fromLane);
    void StartTurn(Car& c);
    float GapAhead(const Car& c, int self) const;
    bool PathBlocked(const Car& c, const Vec3& pos, const Vec3& dir) const;
    float Random01();

    std::vector<Car> cars_;
    std::vector<LaneInfo> laneInfo_;
    std::vector<int> junctionHolder_;  // car index holding each junction, -1 when free
    Ref<Transform> player_;
    bool initialised_ = false;
    uint32_t rng_ = 1;
    mutable std::array<Collider*, 8> hits_{};
};

}  // namespace engine
