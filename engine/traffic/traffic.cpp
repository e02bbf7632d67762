/*
 * Drives a pool of cars along lane polylines and along curves through junctions. Initialize
 * measures the lanes, frees the junctions and fills the pool; after that FixedUpdate runs Step,
 * which for each slot spawns or recycles a car, or picks a speed, advances the distance s,
 * switches between lane and turn, and lets Place pose the object. The cars share junctionHolder_,
 * which stores slot indices, and they are updated in slot order, so a car sees the new state of
 * the slots before it and the old state of those after it.
 */
#include "engine/traffic/traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/template.h"

namespace engine {

namespace {
// Where a car waits, out of everyone's way, between being taken back and put out again.
constexpr float kHoldingDepth = -500.0f;
Vec3 Flat(Vec3 v) {
    v.y = 0;
    return v;
}
// Cross product on the ground plane. For unit vectors its size is the sine of the angle between
// them, so it is near 0 for parallel lanes.
float Cross2(Vec3 a, Vec3 b) {
    return a.x * b.z - a.z * b.x;
}
}  // namespace

// A linear congruential generator that relies on unsigned wrap-around. The low bits of such a
// generator repeat quickly, so they are dropped; the remaining 24 bits fit a float exactly, which
// keeps the result in 0..1 with 1 excluded.
float TrafficSystem::Random01() {
    rng_ = rng_ * 1664525u + 1013904223u;
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

// Inactive slots are skipped because a car parked below the streets still keeps its object. The
// null check stops a null argument from matching a slot whose object is gone.
int TrafficSystem::GetTrafficIndex(const GameObject* go) const {
    if (!go) return -1;
    for (size_t i = 0; i < cars_.size(); ++i)
        if (cars_[i].active && cars_[i].object.get() == go) return static_cast<int>(i);
    return -1;
}

int TrafficSystem::activeCarCount() const {
    int n = 0;
    for (const Car& c : cars_) n += c.active ? 1 : 0;
    return n;
}

// An index names a slot, not a car: a later Step refills the slot with another car, so look the
// index up again before each call. An index out of range or an inactive slot changes nothing.
void TrafficSystem::RemoveFromTrafficControl(int index) {
    if (index < 0 || index >= static_cast<int>(cars_.size())) return;
    Car& c = cars_[static_cast<size_t>(index)];
    if (!c.active) return;
    // The reservation is given back while the slot still knows its junction; once the slot is
    // cleared, nothing would free it and other cars would wait there for good.
    if (c.junction >= 0 && junctionHolder_[static_cast<size_t>(c.junction)] == index)
        junctionHolder_[static_cast<size_t>(c.junction)] = -1;
    Vec3 dir(0, 0, 1);
    if (c.turning)
        TurnPoint(c, c.s, &dir);
    else
        LanePoint(c.lane, c.s, &dir);
    // From now on it belongs to the game: a dynamic body on its own wheels, keeping its motion.
    if (Rigidbody* body = c.body.get()) {
        body->SetKinematic(false);
        body->SetVelocity(dir * c.speed);
    }
    if (GameObject* go = c.object.get()) {
        std::vector<WheelCollider*> wheels;
        go->GetComponentsInChildren<WheelCollider>(wheels, true);
        for (WheelCollider* w : wheels) w->SetEnabled(true);
    }
    c = Car{};  // the slot takes a fresh car at its next spawn
}

// --- the network -------------------------------------------------------------------------------

void TrafficSystem::BuildLaneInfo() {
    // Runs from Initialize, so the network must be filled by then, and later changes to its points
    // do not reach these lengths. Points 10 m and then 15 m apart give cumulative 0, 10, 25 and
    // length 25.
    laneInfo_.assign(network.lanes.size(), LaneInfo{});
    for (size_t i = 0; i < network.lanes.size(); ++i) {
        const std::vector<Vec3>& p = network.lanes[i].points;
        LaneInfo& info = laneInfo_[i];
        info.cumulative.assign(p.size(), 0.0f);
        for (size_t k = 1; k < p.size(); ++k)
            info.cumulative[k] = info.cumulative[k - 1] + glm::length(p[k] - p[k - 1]);
        info.length = p.empty() ? 0.0f : info.cumulative.back();
    }
    junctionHolder_.assign(network.junctions.size(), -1);
}

// Walks to the segment that contains s and interpolates inside it. With cumulative 0, 10, 25 and s
// = 13, k stops at 2, the segment is 15 m long and t is 0.2. The direction is constant along a
// segment and jumps at each point.
Vec3 TrafficSystem::LanePoint(int lane, float s, Vec3* direction) const {
    const std::vector<Vec3>& p = network.lanes[static_cast<size_t>(lane)].points;
    const LaneInfo& info = laneInfo_[static_cast<size_t>(lane)];
    if (p.size() < 2) {
        if (direction) *direction = Vec3(0, 0, 1);
        return p.empty() ? Vec3(0) : p[0];
    }
    // Clamping lets callers pass a distance past either end and get the end point.
    s = std::clamp(s, 0.0f, info.length);
    size_t k = 1;
    while (k + 1 < p.size() && info.cumulative[k] < s) ++k;
    const float seg = info.cumulative[k] - info.cumulative[k - 1];
    // Two equal neighbouring points make a segment of length 0, which must not be divided by.
    const float t = seg > 0 ? (s - info.cumulative[k - 1]) / seg : 0.0f;
    if (direction) *direction = seg > 0 ? (p[k] - p[k - 1]) / seg : Vec3(0, 0, 1);
    return p[k - 1] + (p[k] - p[k - 1]) * t;
}

// Evaluates the quadratic Bezier curve from turnA to turnC with control point turnB. The parameter
// is s / turnLength, so s matches the distance driven only approximately where the curve is
// uneven. The direction is the normalised derivative.
Vec3 TrafficSystem::TurnPoint(const Car& c, float s, Vec3* direction) const {
    const float t = c.turnLength > 0 ? std::clamp(s / c.turnLength, 0.0f, 1.0f) : 1.0f;
    const Vec3 p = (1 - t) * (1 - t) * c.turnA + 2 * (1 - t) * t * c.turnB + t * t * c.turnC;
    if (direction) {
        Vec3 d = 2 * (1 - t) * (c.turnB - c.turnA) + 2 * t * (c.turnC - c.turnB);
        // The derivative vanishes at an end where the control point coincides with the end point.
        // The chord then gives the direction, and the tiny offset keeps normalize away from a zero
        // vector when the ends coincide too.
        const float len = glm::length(d);
        *direction = len > 1e-5f ? d / len : glm::normalize(c.turnC - c.turnA + Vec3(0, 0, 1e-6f));
    }
    return p;
}

// Draws among the outgoing lanes that do not lead back to the junction the car came from, looking
// at 16 choices at the most. A result of -1 means there is nowhere to go, and Step then holds the
// car at the end of its lane.
int TrafficSystem::PickNextLane(int junction, int fromLane) {
    if (junction < 0 || junction >= static_cast<int>(network.junctions.size())) return -1;
    const TrafficJunction& j = network.junctions[static_cast<size_t>(junction)];
    const int back = network.lanes[static_cast<size_t>(fromLane)].fromJunction;
    int choices[16];
    int n = 0;
    for (int lane : j.outgoingLanes)
        if (n < 16 && network.lanes[static_cast<size_t>(lane)].toJunction != back) choices[n++] = lane;
    if (n == 0) return j.outgoingLanes.empty() ? -1 : j.outgoingLanes.front();  // a dead end turns round
    return choices[std::min(n - 1, static_cast<int>(Random01() * static_cast<float>(n)))];
}

// Needs a valid nextLane. It resets s to 0, so a caller that wants to keep the overshoot has to
// save it first.
void TrafficSystem::StartTurn(Car& c) {
    Vec3 dirA, dirC;
    c.turnA = LanePoint(c.lane, laneInfo_[static_cast<size_t>(c.lane)].length, &dirA);
    c.turnC = LanePoint(c.nextLane, 0, &dirC);
    // The control point where the two lane lines cross; straight on (or a U-turn), the middle.
    const float denom = Cross2(dirA, dirC);
    // Below about 11.5 degrees the lines cross too far away to be a useful control point. For a
    // right-angle turn from (0,0,0) heading +Z to (6,0,6) heading +X, denom is -1 and t is 6, so
    // turnB is (0,0,6), the corner.
    if (std::abs(denom) > 0.2f) {
        const float t = Cross2(c.turnC - c.turnA, dirC) / denom;
        c.turnB = c.turnA + dirA * t;
    } else {
        c.turnB = (c.turnA + c.turnC) * 0.5f;
        // Opposed lanes mean a U-turn. The curve gets halfway to its control point, so a 6 m push
        // makes it bulge 3 m past the middle of the two lane ends.
        if (glm::dot(dirA, dirC) < 0) c.turnB += dirA * 6.0f;  // round the end of the street
    }
    float len = 0;
    Vec3 prev = c.turnA;
    // Eight chords approximate the curve's length, coming out slightly short on a bend.
    for (int k = 1; k <= 8; ++k) {
        const float t = static_cast<float>(k) / 8.0f;
        const Vec3 p = (1 - t) * (1 - t) * c.turnA + 2 * (1 - t) * t * c.turnB + t * t * c.turnC;
        len += glm::length(p - prev);
        prev = p;
    }
    // The minimum keeps the division by turnLength sound when both lanes meet at one point.
    c.turnLength = std::max(len, 0.5f);
    c.turning = true;
    c.s = 0;
}

// --- spawning --------------------------------------------------------------------------------

bool TrafficSystem::TrySpawn(Car& c, const Vec3& around) {
    if (network.lanes.empty() || carTemplates.empty()) return false;
    // Up to eight random places are tried. When none fits the result is false and Step tries again
    // later.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int lane = std::min(static_cast<int>(network.lanes.size()) - 1,
                                  static_cast<int>(Random01() * static_cast<float>(network.lanes.size())));
        const float length = laneInfo_[static_cast<size_t>(lane)].length;
        // Keeps a car length free at both ends of the lane: with 4.8 m cars, a 20 m lane gives s
        // between 4.8 and 15.2.
        if (length < settings.carLength * 2) continue;
        const float s = settings.carLength + Random01() * (length - settings.carLength * 2);
        const Vec3 p = LanePoint(lane, s, nullptr);
        const float d = glm::length(Flat(p - around));
        if (d < settings.minSpawnDistance || d > settings.spawnRadius) continue;
        bool clear = true;
        for (const Car& o : cars_) {
            // The slot's own car is left out because a car being recycled is still active at its
            // old place.
            if (!o.active || &o == &c) continue;
            const GameObject* go = o.object.get();
            if (go && glm::length(Flat(go->transform()->position() - p)) < settings.carLength * 2.5f) {
                clear = false;
                break;
            }
        }
        if (!clear) continue;
        // A recycled slot keeps its object, template and centreOffset, so instantiation happens
        // only for a slot without an object.
        if (!c.object) {
            c.template_ = std::min(static_cast<int>(carTemplates.size()) - 1,
                                   static_cast<int>(Random01() * static_cast<float>(carTemplates.size())));
            GameObject* go = carTemplates[static_cast<size_t>(c.template_)]->Instantiate(transform());
            if (!go) return false;
            c.object = go;
            c.body = go->GetComponent<Rigidbody>();
            std::vector<WheelCollider*> wheels;
            go->GetComponentsInChildren<WheelCollider>(wheels, true);
            for (WheelCollider* w : wheels) w->SetEnabled(false);
            // Spacing and stop lines count from the middle of the car's body box.
            std::vector<BoxCollider*> boxes;
            go->GetComponentsInChildren<BoxCollider>(boxes, true);
            // Projects the first box's offset onto the forward axis. A box centred 1.3 m ahead of
            // the origin gives 1.3, and Place then sets the origin 1.3 m behind the path point.
            c.centreOffset = boxes.empty() ? 0.0f
                                           : glm::dot(boxes.front()->transform()->position() - go->transform()->position(),
                                                      go->transform()->forward());
        }
        c.object->SetActive(true);
        c.active = true;
        c.lane = lane;
        c.s = s;
        c.speed = settings.cruiseSpeed * 0.5f;
        c.turning = false;
        // Drops the reservation without touching junctionHolder_, so the caller must have freed
        // the junction already, as Step does before it recycles a car.
        c.junction = -1;
        c.queued = false;
        c.nextLane = PickNextLane(network.lanes[static_cast<size_t>(lane)].toJunction, lane);
        Place(c, true);
        return true;
    }
    return false;
}

void TrafficSystem::Place(Car& c, bool teleport) {
    Vec3 dir(0, 0, 1);
    const Vec3 p = c.turning ? TurnPoint(c, c.s, &dir) : LanePoint(c.lane, c.s, &dir);
    // Only the heading is taken from the path, so the car stays level on a slope while its height
    // still follows the lane.
    const Quat q = math::LookRotation(Flat(dir));
    const Vec3 origin = p - Flat(dir) * c.centreOffset;
    GameObject* go = c.object.get();
    if (!go) return;
    Rigidbody* body = c.body.get();
    // The game's vehicle set-up makes its body dynamic once; in traffic it stays kinematic.
    if (body && !body->isKinematic()) body->SetKinematic(true);
    if (body && body->inWorld() && !teleport) {
        body->MovePosition(origin);
        body->MoveRotation(q);
    }
    // Written in both cases, since Step and TrySpawn measure distances from the transform.
    go->transform()->SetPositionAndRotation(origin, q);
}

Routine TrafficSystem::Initialize(Transform* player) {
    player_ = player;
    rng_ = settings.seed * 2654435761u + 1u;
    // Must come before the spawning below, which reads the lane lengths. Step does nothing until
    // initialised_ is set at the end.
    BuildLaneInfo();
    cars_.assign(static_cast<size_t>(std::max(0, settings.maxCars)), Car{});
    const Vec3 around = player ? player->position() : Vec3(0);
    // Six tries of eight places give each slot up to 48 draws. Slots still empty are filled later
    // by Step.
    for (Car& c : cars_)
        for (int tries = 0; tries < 6 && !c.active; ++tries) TrySpawn(c, around);
    initialised_ = true;
    Log::Info("TrafficSystem => Initialize() " + std::to_string(activeCarCount()) + " cars");
    co_await NextFrame{};
}

// --- driving ---------------------------------------------------------------------------------

float TrafficSystem::GapAhead(const Car& c, int self) const {
    // Along the car's own path: its lane, the turn it makes, the lane after; cars waiting on other
    // lanes at the same junction are not in its way.
    const float laneLength = laneInfo_[static_cast<size_t>(c.lane)].length;
    // Distance to the start of the next lane, with the junction counted as a straight chord. With
    // 10 m of lane left, a 12 m chord and a car 5 m into the next lane, ahead is 27 and the gap
    // 22.2 for 4.8 m cars.
    float toNext = 0;
    if (!c.turning && c.nextLane >= 0)
        toNext = (laneLength - c.s) +
                 glm::length(LanePoint(c.nextLane, 0, nullptr) - LanePoint(c.lane, laneLength, nullptr));
    float best = 1e9f;
    for (size_t i = 0; i < cars_.size(); ++i) {
        const Car& o = cars_[i];
        if (static_cast<int>(i) == self || !o.active) continue;
        float ahead = -1;
        if (!c.turning) {
            if (!o.turning && o.lane == c.lane && o.s > c.s)
                ahead = o.s - c.s;
            else if (o.turning && o.lane == c.lane)
                ahead = (laneLength - c.s) + o.s;
            else if (!o.turning && c.nextLane >= 0 && o.lane == c.nextLane)
                ahead = toNext + o.s;
        } else if (!o.turning && o.lane == c.nextLane) {
            // While turning, only cars on the lane being entered count; the reservation is what
            // keeps others off the curve.
            ahead = (c.turnLength - c.s) + o.s;
        }
        // Positions are those of the cars' middles, so one car length is taken off to get the
        // space between bumpers.
        if (ahead >= 0) best = std::min(best, ahead - settings.carLength);
    }
    return best;
}

bool TrafficSystem::PathBlocked(const Car& c, const Vec3& pos, const Vec3& dir) const {
    if (settings.obstacleLayers == 0) return false;
    // With the default settings the radius is 3.5 m and the centre lies 7.6 m ahead, so the sphere
    // reaches from 4.1 to 11.1 m ahead of the object's origin.
    const float r = settings.lookAhead * 0.5f;
    const Vec3 centre = pos + dir * (settings.carLength + r * 0.8f) + Vec3(0, 1.0f, 0);
    // The buffer is a mutable member so that this const query can reuse it on each call.
    auto& hits = hits_;
    const int n = Physics::OverlapSphere(centre, r, std::span<Collider*>(hits.data(), hits.size()),
                                         settings.obstacleLayers, QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const Collider* col = hits[static_cast<size_t>(i)];
        if (!col) continue;
        // Its own body never blocks it.
        if (c.object && col->transform()->IsChildOf(c.object->transform())) continue;
        return true;
    }
    return false;
}

void TrafficSystem::Step(float dt) {
    if (!initialised_ || dt <= 0) return;
    const Vec3 around = player_ ? player_->position() : Vec3(0);
    // After one empty slot has been filled, the others wait for a later step, which spreads the
    // cost of creating cars.
    bool spawnedThisStep = false;
    for (size_t i = 0; i < cars_.size(); ++i) {
        Car& c = cars_[i];
        const int self = static_cast<int>(i);
        if (!c.active) {
            if (!spawnedThisStep) spawnedThisStep = TrySpawn(c, around);
            continue;
        }
        GameObject* go = c.object.get();
        if (!go) {
            c = Car{};
            continue;
        }
        const Vec3 pos = go->transform()->position();
        if (glm::length(Flat(pos - around)) > settings.despawnRadius) {
            // Freed before TrySpawn, which resets the car's junction and would leave the holder
            // entry behind.
            if (c.junction >= 0 && junctionHolder_[static_cast<size_t>(c.junction)] == self)
                junctionHolder_[static_cast<size_t>(c.junction)] = -1;
            c.junction = -1;
            // Taken back and put out again out of sight in one go, or kept far below the streets until
            // there is room: a car that stays on never runs its switch-off and switch-on work, so a
            // steady frame allocates nothing.
            if (!TrySpawn(c, around)) {
                c.active = false;
                go->transform()->SetPosition(Vec3(pos.x, kHoldingDepth, pos.z));
            }
            continue;
        }
        const Vec3 dir = Flat(go->transform()->forward());

        // How fast it may go: the car ahead, people in its path, the junction it comes to.
        float target = c.turning ? settings.turnSpeed : settings.cruiseSpeed;
        const float gap = GapAhead(c, self);
        const float room = gap - settings.minGap;
        // Speed follows the free space: a gap of 9 m leaves 6 m of room and allows 5 m/s at a
        // headway of 1.2 s. The 0.1 floor avoids dividing by a zero setting.
        target = std::min(target, std::max(0.0f, room) / std::max(0.1f, settings.timeHeadway));
        if (PathBlocked(c, pos, dir)) target = 0;
        const float laneLength = laneInfo_[static_cast<size_t>(c.lane)].length;
        // Where the car's middle stands when its nose is half a metre short of the lane's end:
        // 47.1 on a 50 m lane with 4.8 m cars.
        const float stopS = laneLength - settings.carLength * 0.5f - 0.5f;
        bool holds = false;
        if (!c.turning) {
            const int j = network.lanes[static_cast<size_t>(c.lane)].toJunction;
            // Braking distance plus a 4 m margin, about 9.1 m at 9 m/s. A car asks for the
            // junction only this close, so distant cars do not keep it closed.
            const float stopDistance = c.speed * c.speed / (2 * settings.braking) + 4.0f;
            if (j >= 0 && c.nextLane >= 0 && stopS - c.s < stopDistance) {
                int& holder = junctionHolder_[static_cast<size_t>(j)];
                // A car still clearing its last junction may not take another, because it can
                // remember only one and the first would never be freed.
                if (holder == -1 && (c.junction == -1 || c.junction == j)) {
                    // Only into a lane with room at its start, so a queue never locks the junction.
                    bool room2 = true;
                    for (const Car& o : cars_)
                        if (o.active && &o != &c && o.lane == c.nextLane && !o.turning &&
                            o.s < settings.carLength * 1.5f + settings.minGap)
                            room2 = false;
                    if (room2) {
                        holder = self;
                        c.junction = j;
                    }
                }
                holds = holder == self;
                // The highest speed from which braking still ends at stopS: with 2 m left and
                // braking at 8 m/s² that is about 5.7 m/s, falling to 0 at the line.
                if (!holds) target = std::min(target, std::sqrt(std::max(0.0f, 2 * settings.braking * (stopS - c.s))));
            }
        }
        if (room <= 0) target = 0;
        if (c.speed < target)
            c.speed = std::min(target, c.speed + settings.acceleration * dt);
        else
            c.speed = std::max(target, c.speed - settings.braking * dt);
        // With no room left the car stops at once, whatever the braking rate allows.
        if (room <= 0) c.speed = 0;
        c.queued = c.speed < 0.3f;

        c.s += c.speed * dt;
        if (!c.turning) {
            // A junction other than the one ahead is the one just crossed. The middle must be 0.6
            // car lengths in, a little over the half length that trails behind it.
            if (c.junction >= 0 && c.junction != network.lanes[static_cast<size_t>(c.lane)].toJunction &&
                c.s >= settings.carLength * 0.6f) {
                // Its tail has cleared the junction it came through.
                if (junctionHolder_[static_cast<size_t>(c.junction)] == self)
                    junctionHolder_[static_cast<size_t>(c.junction)] = -1;
                c.junction = -1;
            }
            const int j = network.lanes[static_cast<size_t>(c.lane)].toJunction;
            const bool mine = j >= 0 && c.junction == j && junctionHolder_[static_cast<size_t>(j)] == self;
            // Catches only the step in which the car passes the line, by comparing with its
            // previous position. A car that enters a short lane already beyond the line is
            // therefore not pulled backwards.
            if (!mine && c.s > stopS && c.s - c.speed * dt <= stopS + 0.01f) {
                c.s = stopS;
                c.speed = 0;
            }
            if (c.s >= laneLength) {
                if (c.nextLane >= 0 && mine) {
                    // The overshoot is saved because StartTurn zeroes s: 50.12 on a 50 m lane
                    // becomes 0.12 on the curve.
                    const float over = c.s - laneLength;
                    StartTurn(c);
                    c.s = over;
                } else {
                    c.s = laneLength;
                    c.speed = 0;
                }
            }
        }
        // Tested separately from the lane case, so a turn begun in this step can also end in it
        // when the overshoot covers a very short curve.
        if (c.turning && c.s >= c.turnLength) {
            // On the new lane; the junction stays held until its tail is out.
            const float over = c.s - c.turnLength;
            c.turning = false;
            c.lane = c.nextLane;
            c.s = over;
            // Chosen on entering the lane, so that GapAhead and the junction check can already
            // look at the lane after it.
            c.nextLane = PickNextLane(network.lanes[static_cast<size_t>(c.lane)].toJunction, c.lane);
        }
        Place(c);
    }
}

void TrafficSystem::FixedUpdate() {
    Step(Time::fixedDeltaTime());
}

}  // namespace engine
